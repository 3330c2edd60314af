#include "kit/support/InotifyFileWatcher.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

using test::writeFile;

/// A watcher on a temporary project folder that records every list it delivers.
class WatchedFolder {
public:
    explicit WatchedFolder(fs::path root) : root_(std::move(root)) {}

    void start()
    {
        watcher_ = InotifyFileWatcher::factory()(root_, [this](std::vector<std::string> paths) {
            batches.push_back(std::move(paths));
        });
        watcher_->start();
    }
    void stop() { watcher_.reset(); }
    void flush() { watcher_->flush(); }

    bool saw(const std::string& path) const
    {
        return std::ranges::any_of(batches, [&](const auto& batch) { return std::ranges::count(batch, path) > 0; });
    }
    /// Waits until `path` has been delivered.
    bool waitFor(const std::string& path)
    {
        return test::waitUntil([&] { return saw(path); });
    }
    std::vector<std::string> everything() const
    {
        std::vector<std::string> all;
        for (const auto& batch : batches)
            all.insert(all.end(), batch.begin(), batch.end());
        return all;
    }

    std::vector<std::vector<std::string>> batches;

private:
    fs::path root_;
    std::unique_ptr<FileWatcher> watcher_;
};

class InotifyFileWatcherTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    WatchedFolder watched{root};
};

TEST_F(InotifyFileWatcherTest, reportsAFileWrittenInAnExistingFolderInOneList)
{
    fs::create_directories(root / "scenes/intro");
    watched.start();
    writeFile(root / "scenes/intro/Title.tsx", "export default 1;");
    writeFile(root / "timeline.json", "{}");
    ASSERT_TRUE(watched.waitFor("timeline.json"));
    EXPECT_TRUE(watched.saw("scenes/intro/Title.tsx"));
    // Both writes were waiting when the main loop woke: one list for both.
    EXPECT_EQ(watched.batches.size(), 1u);
}

TEST_F(InotifyFileWatcherTest, aFlushReportsWhatWasWrittenAtOnceAndNothingTwice)
{
    fs::create_directories(root / "scenes/intro");
    watched.start();
    writeFile(root / "scenes/intro/scene.json", "{}");
    // No event loop has run: the change is still in the kernel's queue.
    watched.flush();
    ASSERT_EQ(watched.batches.size(), 1u);
    EXPECT_TRUE(watched.saw("scenes/intro/scene.json"));

    watched.flush();
    EXPECT_EQ(watched.batches.size(), 1u) << "nothing new, nothing reported";

    writeFile(root / "timeline.json", "{}");
    ASSERT_TRUE(watched.waitFor("timeline.json")) << "without a flush, after the gathering time";
    EXPECT_EQ(watched.batches.size(), 2u);
    EXPECT_FALSE(std::ranges::count(watched.batches.back(), "scenes/intro/scene.json"));
}

TEST_F(InotifyFileWatcherTest, reportsFilesOfANewFolderAndFollowsIt)
{
    watched.start();
    // The files exist before the watcher has seen the folders appear.
    writeFile(root / "scenes/outro/parts/Logo.tsx", "1");
    writeFile(root / "scenes/outro/scene.json", "{}");
    ASSERT_TRUE(watched.waitFor("scenes/outro/parts/Logo.tsx"));
    ASSERT_TRUE(watched.waitFor("scenes/outro/scene.json"));
    EXPECT_TRUE(watched.saw("scenes"));

    // The new folders are watched from now on.
    writeFile(root / "scenes/outro/parts/Later.tsx", "2");
    EXPECT_TRUE(watched.waitFor("scenes/outro/parts/Later.tsx"));
}

TEST_F(InotifyFileWatcherTest, reportsBothNamesOfARenameAndDeletions)
{
    writeFile(root / "scenes/intro/Old.tsx", "1");
    writeFile(root / "notes.md", "x");
    watched.start();
    fs::rename(root / "scenes/intro/Old.tsx", root / "scenes/intro/New.tsx");
    fs::remove(root / "notes.md");
    ASSERT_TRUE(watched.waitFor("notes.md"));
    EXPECT_TRUE(watched.saw("scenes/intro/Old.tsx"));
    EXPECT_TRUE(watched.saw("scenes/intro/New.tsx"));
}

TEST_F(InotifyFileWatcherTest, followsAFolderUnderItsNewName)
{
    writeFile(root / "scenes/draft/parts/A.tsx", "1");
    watched.start();
    fs::rename(root / "scenes/draft", root / "scenes/final");
    ASSERT_TRUE(watched.waitFor("scenes/final"));
    EXPECT_TRUE(watched.saw("scenes/draft"));
    EXPECT_TRUE(watched.saw("scenes/final/parts/A.tsx"));

    writeFile(root / "scenes/final/parts/B.tsx", "2");
    ASSERT_TRUE(watched.waitFor("scenes/final/parts/B.tsx"));
    EXPECT_FALSE(watched.saw("scenes/draft/parts/B.tsx"));
}

TEST_F(InotifyFileWatcherTest, reportsTheFilesOfAFolderMovedInAndNothingOfOneMovedOut)
{
    test::TemporaryFolder outside;
    writeFile(outside.path() / "kit/Logo.tsx", "1");
    writeFile(root / "old/Gone.tsx", "1");
    watched.start();
    fs::rename(outside.path() / "kit", root / "components");
    fs::rename(root / "old", outside.path() / "old");
    writeFile(outside.path() / "old/Elsewhere.tsx", "2");
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_TRUE(watched.saw("components/Logo.tsx"));
    EXPECT_TRUE(watched.saw("old"));
    EXPECT_FALSE(watched.saw("old/Elsewhere.tsx"));
}

TEST_F(InotifyFileWatcherTest, dropsTheApplicationsOwnFilesGitAndPackages)
{
    fs::create_directories(root / ".zoetra/bundles");
    fs::create_directories(root / ".git/objects");
    fs::create_directories(root / "node_modules/react");
    watched.start();
    writeFile(root / ".zoetra/bundles/intro.js", "x");
    writeFile(root / ".zoetra/chats.json", "{}");
    writeFile(root / ".git/objects/ab", "x");
    writeFile(root / "node_modules/react/index.js", "x");
    writeFile(root / "scenes/intro/node_modules/pkg/index.js", "x");
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    for (const std::string& path : watched.everything()) {
        EXPECT_FALSE(path.starts_with(".zoetra/")) << path;
        EXPECT_FALSE(path.starts_with(".git/")) << path;
        EXPECT_EQ(path.find("node_modules/"), std::string::npos) << path;
    }
}

/// The number of inotify watches this process holds, as the kernel lists them.
int inotifyWatchCount()
{
    int watches = 0;
    for (const auto& descriptor : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(descriptor.path(), error).string() != "anon_inode:inotify")
            continue;
        std::ifstream info("/proc/self/fdinfo/" + descriptor.path().filename().string());
        for (std::string line; std::getline(info, line);)
            watches += line.starts_with("inotify wd:") ? 1 : 0;
    }
    return watches;
}

TEST_F(InotifyFileWatcherTest, putsNoWatchInFoldersWhoseChangesAreDropped)
{
    for (const char* folder : {".zoetra/bundles", ".zoetra/history/objects", ".git/objects/ab",
                               "node_modules/react/lib", "scenes/intro/node_modules/pkg"})
        fs::create_directories(root / folder);
    const int before = inotifyWatchCount();
    watched.start();
    // The root, "scenes" and "scenes/intro".
    EXPECT_EQ(inotifyWatchCount() - before, 3);

    fs::create_directories(root / "scenes/outro/node_modules/pkg");
    fs::create_directories(root / ".zoetra/renders");
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_EQ(inotifyWatchCount() - before, 4);
}

TEST_F(InotifyFileWatcherTest, watchesTheFolderALinkedRootLeadsTo)
{
    fs::create_directories(root / "scenes/intro");
    test::TemporaryFolder links;
    const fs::path link = links.path() / "project";
    fs::create_directory_symlink(root, link);
    WatchedFolder throughLink(link);
    throughLink.start();
    writeFile(root / "scenes/intro/scene.json", "{}");
    EXPECT_TRUE(throughLink.waitFor("scenes/intro/scene.json"));
}

TEST_F(InotifyFileWatcherTest, dropsAFileLinkLeadingOutOfTheProject)
{
    test::TemporaryFolder outside;
    writeFile(outside.path() / "secret.tsx", "1");
    watched.start();
    fs::create_symlink(outside.path() / "secret.tsx", root / "linked.tsx");
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_FALSE(watched.saw("linked.tsx"));
}

TEST_F(InotifyFileWatcherTest, deliversNothingOnceReleased)
{
    auto calls = std::make_shared<int>(0);
    auto released = InotifyFileWatcher::factory()(root, [calls](std::vector<std::string>) { ++*calls; });
    released->start();
    watched.start();
    released.reset();
    writeFile(root / "scene.json", "{}");
    ASSERT_TRUE(watched.waitFor("scene.json"));
    EXPECT_EQ(*calls, 0);
}

TEST_F(InotifyFileWatcherTest, aFolderThatCannotBeWatchedIsSilentlyNotWatched)
{
    WatchedFolder missing(root / "later");
    missing.start();
    // Created after the start, the folder stays unwatched.
    writeFile(root / "later/scene.json", "{}");
    watched.start();
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_TRUE(missing.batches.empty());
}

int maximumQueuedEvents()
{
    int maximum = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> maximum;
    return maximum;
}

TEST_F(InotifyFileWatcherTest, reportsEveryFileWhenTheKernelDroppedEvents)
{
    const int queued = maximumQueuedEvents();
    if (queued <= 0 || queued > 65536)
        GTEST_SKIP() << "the kernel's event queue holds " << queued << " events";
    writeFile(root / "scenes/untouched/scene.json", "{}");
    fs::create_directories(root / "many");
    watched.start();
    // Each file written gives at least a creation, a write and a close: more
    // than the queue holds, before the watcher reads any of them.
    const int files = queued / 3 + 100;
    for (int i = 0; i < files; ++i)
        std::ofstream(root / "many" / std::to_string(i)) << "x";
    // Only a rescan reports the file no event was about.
    EXPECT_TRUE(watched.waitFor("scenes/untouched/scene.json"));
    EXPECT_TRUE(watched.saw("many/" + std::to_string(files - 1)));
}

} // namespace
} // namespace zoetra
