/*
 * Checks that writing into a project doesn't follow a link out of it. One test writes the same
 * document 2000 times while a second thread keeps swapping its folder with a link, and accepts
 * either a finished write or one exact refusal. The other tries fixed paths that leave the project
 * or lack a folder. Both then look at the outside folder, the first only after stopping the thread
 * so that nothing moves during the check.
 */
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <thread>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A project whose scene folder "scenes/intro" a thread keeps exchanging with
/// a link to a folder outside the project, as fast as the kernel allows.
class SwappedSceneFolder {
public:
    SwappedSceneFolder() : root_(folder_.path() / "project"), outside_(folder_.path() / "outside")
    {
        fs::create_directories(root_ / "scenes/intro");
        fs::create_directories(outside_);
        test::writeFile(outside_ / "scene.json", "outside");
        fs::create_directory_symlink(outside_, root_ / "scenes/swap");
        // Started last, since the exchange needs both the folder and the link to exist.
        swapper_ = std::thread([this] {
            const std::string scene = (root_ / "scenes/intro").string();
            const std::string link = (root_ / "scenes/swap").string();
            while (!stop_.load())
                if (::renameat2(AT_FDCWD, scene.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                    swaps_.fetch_add(1);
        });
    }

    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // here even if a test leaves early.
    ~SwappedSceneFolder() { stopSwapping(); }

    void stopSwapping()
    {
        stop_ = true;
        // Makes a second call harmless: the destructor calls this again after the test has already
        // joined.
        if (swapper_.joinable())
            swapper_.join();
    }

    const fs::path& root() const { return root_; }
    const fs::path& outside() const { return outside_; }
    long swaps() const { return swaps_.load(); }

private:
    // Declared first because root_ and outside_ are built from its path, and so also destroyed
    // last.
    test::TemporaryFolder folder_;
    fs::path root_;
    fs::path outside_;
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread swapper_;
};

TEST(ProjectFolder, aWriteNeverLandsOutsideWhileAFolderIsSwappedForALink)
{
    SwappedSceneFolder project;
    int written = 0;
    int refused = 0;
    for (int edit = 0; edit < 2000; ++edit) {
        try {
            writeProjectDocument(project.root(), "scenes/intro/scene.json", "{\"x\": " + std::to_string(edit) + "}\n");
            ++written;
        } catch (const FileWriteError& error) {
            // Losing the race may show up only as this refusal; a missing file or folder would
            // have another text and fail.
            EXPECT_EQ(error.description(),
                      "Couldn't write scenes/intro/scene.json: scenes/intro is a link, not a folder inside the project");
            ++refused;
        }
    }
    project.stopSwapping();
    // Without a successful swap the loop would pass without testing the race, and without a
    // successful write a function that refuses everything would pass too.
    EXPECT_GT(project.swaps(), 0);
    EXPECT_GT(written, 0);
    EXPECT_EQ(written + refused, 2000);
    // Looks outside and not at scenes/intro, which may be the folder or the link, depending on
    // where the swapping stopped.
    EXPECT_EQ(test::readFile(project.outside() / "scene.json"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(project.outside()), fs::directory_iterator()), 1)
        << "no temporary file was left outside either";
}

TEST(ProjectFolder, aProjectFileIsWrittenOnlyInsideWithItsFoldersMadeWhenAsked)
{
    test::TemporaryFolder folder;
    const fs::path root = folder.path() / "project";
    fs::create_directories(root / "assets");
    fs::create_directories(folder.path() / "out");
    fs::create_directory_symlink(folder.path() / "out", root / "linked");

    // Neither fonts nor new exists yet; Missing::create has both made on the way.
    writeProjectFile(root, "assets/fonts/new/a.txt", "a", ProjectFolder::Missing::create);
    EXPECT_EQ(test::readFile(root / "assets/fonts/new/a.txt"), "a");

    struct Case {
        const char* file;
        ProjectFolder::Missing missing;
        std::string refusal;
    };
    // A refusal names the path up to the first bad part: assets/../linked/a.txt already stops at
    // assets/.. and never gets to the link.
    const Case cases[] = {
        {"linked/a.txt", ProjectFolder::Missing::create,
         "Couldn't write linked/a.txt: linked is a link, not a folder inside the project"},
        {"linked/deeper/a.txt", ProjectFolder::Missing::create,
         "Couldn't write linked/deeper/a.txt: linked is a link, not a folder inside the project"},
        {"assets/../linked/a.txt", ProjectFolder::Missing::create,
         "Couldn't write assets/../linked/a.txt: assets/.. is not inside the project"},
        {"/etc/a.txt", ProjectFolder::Missing::create, "Couldn't write /etc/a.txt: /etc is not inside the project"},
        {"missing/a.txt", ProjectFolder::Missing::refuse, "Couldn't write missing/a.txt: " + test::systemReason(ENOENT)},
    };
    for (const Case& c : cases) {
        try {
            writeProjectFile(root, c.file, "x", c.missing);
            ADD_FAILURE() << c.file << " was written";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(error.description(), c.refusal) << c.file;
        }
    }
    EXPECT_TRUE(fs::is_empty(folder.path() / "out"));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

} // namespace
} // namespace zoetra
