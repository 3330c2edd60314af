/*
 * Runs the inotify watcher on real temporary folders and checks which paths reach its handler, and
 * in how many lists. A small wrapper starts the watcher and appends each delivered list to
 * `batches`; the tests then change files and run the event loop, through a wait or a flush, until
 * the expected path shows up. Lists arrive while that loop runs, so writes made back to back
 * gather first. Where a path must be absent, a test often writes one last file and waits for it,
 * so that the earlier changes have had their turn. Other tests count kernel watches or rename
 * folders from a second thread.
 */
#include "kit/support/InotifyFileWatcher.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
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
        // The handler holds `this`, so the wrapper must stay at its address for as long as the
        // watcher lives.
        watcher_ = InotifyFileWatcher::factory()(root_, [this](std::vector<std::string> paths) {
            batches.push_back(std::move(paths));
        });
        watcher_->start();
    }
    void stop() { watcher_.reset(); }
    /// Asks for a flush and runs the event loop until it is answered.
    void flush()
    {
        // The answer may need the event loop, so the completion is polled while the loop runs
        // instead of being read once.
        const Completion<Done> flushed = watcher_->flush();
        EXPECT_TRUE(test::waitUntil([&] { return flushed.isDone(); }));
    }

    bool saw(const std::string& path) const
    {
        // Whole strings are compared: "scenes" is not seen merely because
        // "scenes/intro/scene.json" was delivered. Paths are relative to the watched root.
        return std::ranges::any_of(batches, [&](const auto& batch) { return std::ranges::count(batch, path) > 0; });
    }
    /// Waits until `path` has been delivered.
    bool waitFor(const std::string& path)
    {
        return test::waitUntil([&] { return saw(path); });
    }
    std::vector<std::string> everything() const
    {
        // Joins the lists in order of delivery; a path delivered in two lists appears twice.
        std::vector<std::string> all;
        for (const auto& batch : batches)
            all.insert(all.end(), batch.begin(), batch.end());
        return all;
    }

    // Declared before `watcher_` and so destroyed after it: the handler has a vector to append to
    // until the watcher is gone.
    std::vector<std::vector<std::string>> batches;

protected:
    fs::path root_;
    std::unique_ptr<FileWatcher> watcher_;
};

class InotifyFileWatcherTest : public testing::Test {
protected:
    // The order of these three matters: `root` refers into `folder`, and `watched` copies `root`.
    // Destruction runs the other way, so the watcher goes before its folder does.
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    WatchedFolder watched{root};
};

TEST_F(InotifyFileWatcherTest, reportsAFileWrittenInAnExistingFolderInOneList)
{
    // Made before the start, so that the two writes below are the only changes to report.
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
    // Creating and writing one file raises several kernel events, yet they must come out as a
    // single list.
    ASSERT_EQ(watched.batches.size(), 1u);
    EXPECT_TRUE(watched.saw("scenes/intro/scene.json"));

    // A flush with nothing pending must still be answered, or this call would fail; it just
    // delivers no list.
    watched.flush();
    EXPECT_EQ(watched.batches.size(), 1u) << "nothing new, nothing reported";

    writeFile(root / "timeline.json", "{}");
    ASSERT_TRUE(watched.waitFor("timeline.json")) << "without a flush, after the gathering time";
    EXPECT_EQ(watched.batches.size(), 2u);
    // The second list must hold only what changed since the first one.
    EXPECT_FALSE(std::ranges::count(watched.batches.back(), "scenes/intro/scene.json"));
}

TEST_F(InotifyFileWatcherTest, reportsFilesOfANewFolderAndFollowsIt)
{
    // Only the empty root exists here. The writes below create "scenes", "outro" and "parts" as
    // well, so the watcher has to look inside folders it learns of late, when their files raise no
    // event it could have received.
    watched.start();
    // The files exist before the watcher has seen the folders appear.
    writeFile(root / "scenes/outro/parts/Logo.tsx", "1");
    writeFile(root / "scenes/outro/scene.json", "{}");
    ASSERT_TRUE(watched.waitFor("scenes/outro/parts/Logo.tsx"));
    ASSERT_TRUE(watched.waitFor("scenes/outro/scene.json"));
    EXPECT_TRUE(watched.saw("scenes"));

    // The new folders are watched from now on.
    writeFile(root / "scenes/outro/parts/Later.tsx", "2");
    // Unlike the files above, this one can't be found by listing a new folder; it needs a watch on
    // "parts" itself.
    EXPECT_TRUE(watched.waitFor("scenes/outro/parts/Later.tsx"));
}

TEST_F(InotifyFileWatcherTest, reportsBothNamesOfARenameAndDeletions)
{
    writeFile(root / "scenes/intro/Old.tsx", "1");
    writeFile(root / "notes.md", "x");
    watched.start();
    fs::rename(root / "scenes/intro/Old.tsx", root / "scenes/intro/New.tsx");
    fs::remove(root / "notes.md");
    // The removal came last, so once it is reported both names of the rename should be there too.
    ASSERT_TRUE(watched.waitFor("notes.md"));
    EXPECT_TRUE(watched.saw("scenes/intro/Old.tsx"));
    EXPECT_TRUE(watched.saw("scenes/intro/New.tsx"));
}

TEST_F(InotifyFileWatcherTest, followsAFolderUnderItsNewName)
{
    writeFile(root / "scenes/draft/parts/A.tsx", "1");
    watched.start();
    // An inotify watch belongs to the folder itself, not to its name, and survives a rename. The
    // watcher must therefore change the path it keeps for "draft" and for "parts" below it.
    fs::rename(root / "scenes/draft", root / "scenes/final");
    ASSERT_TRUE(watched.waitFor("scenes/final"));
    EXPECT_TRUE(watched.saw("scenes/draft"));
    // The file was not touched, and the kernel reports only the rename of the folder above it; its
    // new path has to come from listing the moved folder.
    EXPECT_TRUE(watched.saw("scenes/final/parts/A.tsx"));

    writeFile(root / "scenes/final/parts/B.tsx", "2");
    ASSERT_TRUE(watched.waitFor("scenes/final/parts/B.tsx"));
    // With a stale path kept for the watch, the write would be reported under the old folder name.
    EXPECT_FALSE(watched.saw("scenes/draft/parts/B.tsx"));
}

TEST_F(InotifyFileWatcherTest, reportsTheFilesOfAFolderMovedInAndNothingOfOneMovedOut)
{
    test::TemporaryFolder outside;
    writeFile(outside.path() / "kit/Logo.tsx", "1");
    writeFile(root / "old/Gone.tsx", "1");
    watched.start();
    // From the outside folder only the arrival of "components" is visible, so Logo.tsx must be
    // found by looking into it.
    fs::rename(outside.path() / "kit", root / "components");
    fs::rename(root / "old", outside.path() / "old");
    // The moved folder was watched as "old". Unless that watch is let go, this write would still
    // be reported as "old/Elsewhere.tsx", a path no longer in the project.
    writeFile(outside.path() / "old/Elsewhere.tsx", "2");
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_TRUE(watched.saw("components/Logo.tsx"));
    EXPECT_TRUE(watched.saw("old"));
    EXPECT_FALSE(watched.saw("old/Elsewhere.tsx"));
}

TEST_F(InotifyFileWatcherTest, dropsTheApplicationsOwnFilesGitAndPackages)
{
    // These folders exist at the start, whereas "scenes/intro/node_modules" below appears while
    // the watcher runs; both ways in must be covered.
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
    // The trailing slashes let the bare folder names pass: ".git" alone may be reported,
    // ".git/objects/ab" may not. "node_modules/" is searched for anywhere in the path, since
    // packages can sit at any depth.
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
        // A descriptor can be closed between the listing and this read. The error is then
        // swallowed and the empty path doesn't match, so it is skipped.
        if (fs::read_symlink(descriptor.path(), error).string() != "anon_inode:inotify")
            continue;
        // The kernel prints one "inotify wd:" line here for each watch of the descriptor.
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
    // Other inotify users in this process may hold watches too, so only the difference counts.
    const int before = inotifyWatchCount();
    watched.start();
    // The root, "scenes" and "scenes/intro".
    EXPECT_EQ(inotifyWatchCount() - before, 3);

    // Adds exactly one watch, for "scenes/outro", taking the count from 3 to 4; its "node_modules"
    // and the new folder in ".zoetra" add none.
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
    // The watcher is given the link while the write below uses the real folder. The path must
    // still be relative to the root.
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
    // The link's own creation is an event in a watched folder, so its absence shows that it was
    // dropped, not overlooked.
    EXPECT_FALSE(watched.saw("linked.tsx"));
}

TEST_F(InotifyFileWatcherTest, deliversNothingOnceReleased)
{
    // Shared with the handler by value, so the counter stays valid whenever the handler is
    // destroyed.
    auto calls = std::make_shared<int>(0);
    auto released = InotifyFileWatcher::factory()(root, [calls](std::vector<std::string>) { ++*calls; });
    released->start();
    watched.start();
    released.reset();
    writeFile(root / "scene.json", "{}");
    // The second watcher shows that the change could be noticed and that the loop ran long enough
    // to deliver it.
    ASSERT_TRUE(watched.waitFor("scene.json"));
    EXPECT_EQ(*calls, 0);
}

TEST_F(InotifyFileWatcherTest, aFolderThatCannotBeWatchedIsSilentlyNotWatched)
{
    WatchedFolder missing(root / "later");
    // Starting on a folder that doesn't exist must neither throw nor fail the test.
    missing.start();
    // Created after the start, the folder stays unwatched.
    writeFile(root / "later/scene.json", "{}");
    watched.start();
    writeFile(root / "marker.txt", "");
    ASSERT_TRUE(watched.waitFor("marker.txt"));
    EXPECT_TRUE(missing.batches.empty());
}

/// Whether no list delivered holds a path twice or more than the watcher holds.
bool everyListIsBoundedAndDistinct(const WatchedFolder& watched)
{
    // The bound holds for each list, not for their total. No lists at all would pass, which is why
    // the storm test also checks that the last path was seen.
    return std::ranges::all_of(watched.batches, [](const std::vector<std::string>& batch) {
        const std::set<std::string> distinct(batch.begin(), batch.end());
        return distinct.size() == batch.size() && batch.size() <= InotifyFileWatcher::heldPaths;
    });
}

TEST_F(InotifyFileWatcherTest, aStormOfEventsReachesTheHandlerAsBoundedListsOfDistinctPaths)
{
    struct Case {
        const char* name;
        /// Makes the storm in `project`; returns a path that must be reported.
        std::function<std::string(const fs::path& project)> storm;
    };
    const Case cases[] = {
        {"one file renamed back and forth",
         [](const fs::path& project) {
             // Round 0 renames A to B and round 1 renames B to A; after 2000 rounds, an even
             // number, the file is A.tsx again.
             writeFile(project / "scenes/intro/A.tsx", "1");
             for (int i = 0; i < 2000; ++i)
                 fs::rename(project / "scenes/intro" / (i % 2 ? "B.tsx" : "A.tsx"),
                            project / "scenes/intro" / (i % 2 ? "A.tsx" : "B.tsx"));
             return std::string("scenes/intro/A.tsx");
         }},
        {"a file renamed through more names than the watcher holds",
         [](const fs::path& project) {
             writeFile(project / "drafts/0", "1");
             // The file passes through the names 0 to `heldPaths` + 100, which makes `heldPaths` +
             // 101 distinct paths, too many for one list.
             const int names = int(InotifyFileWatcher::heldPaths) + 100;
             for (int i = 1; i <= names; ++i)
                 fs::rename(project / "drafts" / std::to_string(i - 1), project / "drafts" / std::to_string(i));
             return "drafts/" + std::to_string(names);
         }},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder caseFolder;
        fs::create_directories(caseFolder.path() / "scenes/intro");
        fs::create_directories(caseFolder.path() / "drafts");
        WatchedFolder caseWatched(caseFolder.path());
        caseWatched.start();
        // The storm runs on this thread, so no list can be handled before the flush below.
        const std::string last = c.storm(caseFolder.path());
        caseWatched.flush();
        EXPECT_TRUE(caseWatched.saw(last)) << c.name;
        EXPECT_TRUE(everyListIsBoundedAndDistinct(caseWatched)) << c.name;
    }
}

TEST_F(InotifyFileWatcherTest, pastWhatItHoldsReportsTheFilesOfTheChangedFoldersAndNothingElse)
{
    test::TemporaryFolder outside;
    writeFile(outside.path() / "secret.tsx", "1");
    // Written before the start, so it raises no event; it could only be reported if the watcher
    // walked the whole tree.
    writeFile(root / "scenes/untouched/scene.json", "{}");
    fs::create_directories(root / "many");
    watched.start();
    writeFile(root / "first.txt", "");
    // Its list waits for the main thread, which takes none while the test
    // writes: what changes meanwhile is gathered, past what the watcher holds.
    std::this_thread::sleep_for(4 * InotifyFileWatcher::gatherTime);
    // The files are named 0 to `files` - 1, so the wait below is for the last one written.
    const int files = int(InotifyFileWatcher::heldPaths) + 100;
    for (int i = 0; i < files; ++i)
        std::ofstream(root / "many" / std::to_string(i)) << "x";
    fs::create_symlink(outside.path() / "secret.tsx", root / "many/linked.tsx");
    ASSERT_TRUE(watched.waitFor("many/" + std::to_string(files - 1)));
    EXPECT_TRUE(watched.saw("many/0"));
    EXPECT_TRUE(watched.saw("first.txt"));
    // The rest of the tree is not walked, and a link there still leads out.
    EXPECT_FALSE(watched.saw("scenes/untouched/scene.json"));
    EXPECT_FALSE(watched.saw("many/linked.tsx"));
}

/// A watched folder whose handler asks for a flush on every list, as a
/// reader of the project does when a list makes it look at the folder.
class FlushingFolder : public WatchedFolder {
public:
    using WatchedFolder::WatchedFolder;

    // Hides the base class's `start()`, which isn't virtual: it has to be called on a
    // `FlushingFolder`, or the plain handler is installed.
    void start()
    {
        watcher_ = InotifyFileWatcher::factory()(root_, [this](std::vector<std::string> paths) {
            batches.push_back(std::move(paths));
            // If `flush()` delivered a list before returning, this handler would be entered again
            // and `depth` would reach 2.
            ++depth;
            deepest = std::max(deepest, depth);
            flushes.push_back(watcher_->flush());
            --depth;
        });
        watcher_->start();
    }
    // Unlike the inherited `flush()`, returns at once without running the event loop.
    Completion<Done> ask() { return watcher_->flush(); }

    std::vector<Completion<Done>> flushes;
    /// How many lists are being handled at once, one inside another.
    int depth = 0;
    // 1 means that lists came and none was nested; 0 would mean that none came.
    int deepest = 0;
};

TEST_F(InotifyFileWatcherTest, aFlushDuringAStormReturnsBeforeItsListWhichComesWhileTheStormGoesOn)
{
    // A scene folder swapped with a link in a loop, as a sync tool does.
    fs::create_directories(root / "scenes/01-hello");
    writeFile(root / "scenes/01-hello/scene.json", "{}");
    fs::create_directory_symlink("01-hello", root / "scenes/link");
    FlushingFolder flushing(root);
    flushing.start();
    std::atomic<bool> stop = false;
    std::atomic<bool> stormEnded = false;
    std::thread storm([&] {
        // Bounded, so that a main thread held by the storm is seen as held.
        for (int i = 0; i < 200000 && !stop; ++i) {
            // Each round ends where it began: the folder steps aside to "swap", the link takes its
            // name and gives it back, and the folder returns. In between, the link named
            // "01-hello" points to itself and can't be resolved.
            fs::rename(root / "scenes/01-hello", root / "scenes/swap");
            fs::rename(root / "scenes/link", root / "scenes/01-hello");
            fs::rename(root / "scenes/01-hello", root / "scenes/link");
            fs::rename(root / "scenes/swap", root / "scenes/01-hello");
        }
        stormEnded = true;
    });
    // The storm's end also stops the wait, so a watcher that delivers nothing doesn't hold the
    // test until the time limit.
    ASSERT_TRUE(test::waitUntil([&] { return flushing.batches.size() >= 3 || stormEnded; }));

    writeFile(root / "marker.txt", "");
    // The event loop doesn't run between the two counts, so a difference could only come from a
    // list delivered inside `ask()`.
    const std::size_t listsBefore = flushing.batches.size();
    const Completion<Done> flushed = flushing.ask();
    const std::size_t listsWithin = flushing.batches.size();
    const bool answered = test::waitUntil([&] { return flushed.isDone() && flushing.saw("marker.txt"); });
    // Must be read before `stop` is set, since stopping the storm sets `stormEnded` as well.
    const bool duringTheStorm = !stormEnded;
    stop = true;
    storm.join();
    // The flush returned before its list; the list came while the storm went
    // on, and no list was handled inside another's flush.
    EXPECT_EQ(listsWithin, listsBefore);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(duringTheStorm);
    EXPECT_EQ(flushing.deepest, 1);
}

} // namespace
} // namespace zoetra
