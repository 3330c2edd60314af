/*
 * Runs restore plans on real temporary folders and compares the files left behind, and the error
 * text, with what is expected. RestoreFixture lays out a project with a staging folder inside it;
 * a test then disturbs the project or extends the plan before calling apply with both paths. A
 * plan is built by hand or parsed by fromRawDiff from a raw diff. The failure tests share one
 * rule: when apply throws, the project is as it was before the call.
 */
#include "kit/core/Error.hpp"
#include "kit/support/RestorePlan.hpp"
#include "testing/Files.hpp"
#include "testing/FolderPermissionsHold.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A project whose version brings back scenes/intro/scene.json and removes
/// scenes/intro/added.json, with the version's file waiting in the staging folder.
struct RestoreFixture {
    RestoreFixture()
    {
        // Paths with slashes go under root as they are; test files need their folders made first.
        // scene.json holds "now" here and "version" in staging, so its content tells whether the
        // restore took place.
        fs::create_directories(root / "scenes/intro");
        test::writeFile(root / "scenes/intro/scene.json", "now");
        test::writeFile(root / "scenes/intro/added.json", "added");
        // scenes/gone holds just this one file, which the plan removes, so the folder itself
        // should go with it. scenes/intro keeps scene.json and stays.
        fs::create_directories(root / "scenes/gone");
        test::writeFile(root / "scenes/gone/scene.json", "gone");
        fs::create_directories(staging / "scenes/intro");
        test::writeFile(staging / "scenes/intro/scene.json", "version");
    }

    // The first list is what gets written from staging, the second what gets removed, the third
    // what is kept, as in a gitlink's folder.
    RestorePlan plan{{"scenes/intro/scene.json"}, {"scenes/intro/added.json", "scenes/gone/scene.json"}, {}};
    test::TemporaryFolder folder;
    // Members are initialised in the order they are declared: root needs folder and staging needs
    // root, so these three can't be reordered. The constructor's body runs after all of them.
    fs::path root = folder.path() / "project";
    fs::path staging = root / ".zoetra/restoring";
};

TEST(RestorePlan, placesTheVersionsFilesAndRemovesTheOthersWithTheFoldersTheyLeaveEmpty)
{
    RestoreFixture project;
    project.plan.apply(project.root, project.staging);
    EXPECT_EQ(test::readFile(project.root / "scenes/intro/scene.json"), "version");
    EXPECT_FALSE(fs::exists(project.root / "scenes/intro/added.json"));
    EXPECT_FALSE(fs::exists(project.root / "scenes/gone"));
    // Clearing empty folders stops here, since scenes still holds intro.
    EXPECT_TRUE(fs::exists(project.root / "scenes"));
}

TEST(RestorePlan, neverTouchesWhatTheHistoryNeverTakesAndKeepsTheFolderOfALinkToAnotherRepository)
{
    using namespace std::string_literals;
    // The version holds the app's tool, an installed program and a gitlink;
    // since then the linked folder's files were taken in, and a note added.
    const std::string raw = ":100755 000000 aaaa 0000 D\0.zoetra/bin/zoetra\0"
                            ":100755 000000 bbbb 0000 D\0node_modules/.bin/esbuild\0"
                            ":000000 100644 0000 cccc A\0.zoetra/guide/voice.md\0"
                            ":160000 000000 dddd 0000 D\0assets/gf\0"
                            ":000000 100644 0000 eeee A\0assets/gf/f.txt\0"
                            ":000000 100644 0000 ffff A\0assets/gfx.txt\0"
                            ":100644 100644 1111 0000 M\0scenes/intro/scene.json\0"
                            ":000000 100644 0000 2222 A\0scenes/intro/.DS_Store\0"s;
    // Each record is a header, a NUL and a path ending in a NUL; the s suffix keeps those NULs
    // inside the string. Status A marks a file the version lacks, so assets/gfx.txt is to be
    // removed, and M marks one to write back. The records under .zoetra and node_modules and the
    // .DS_Store one end up in no list.
    const RestorePlan plan = RestorePlan::fromRawDiff(raw);
    EXPECT_EQ(plan.written, std::vector<std::string>{"scenes/intro/scene.json"});
    EXPECT_EQ(plan.removed, std::vector<std::string>{"assets/gfx.txt"});
    // Mode 160000 is a gitlink. Its folder is kept, and assets/gf/f.txt below it isn't removed,
    // yet assets/gfx.txt is: the comparison has to go by whole path parts, not by the leading text
    // "assets/gf".
    EXPECT_EQ(plan.kept, std::vector<std::string>{"assets/gf"});
}

TEST(RestorePlan, changesNothingWhenAFileHasNoPlace)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& root)> arrange;
        std::string error;
    };
    const Case cases[] = {
        {"a folder in its place that keeps what no removal takes",
         [](const fs::path& root) {
             // A folder now stands where the file belongs, and the .DS_Store in it isn't in the
             // plan's removals, so nothing would empty it.
             fs::remove(root / "scenes/intro/scene.json");
             fs::create_directories(root / "scenes/intro/scene.json");
             test::writeFile(root / "scenes/intro/scene.json/.DS_Store", "x");
         },
         "Couldn't restore scenes/intro/scene.json: Directory not empty; nothing was changed"},
        {"an empty folder in its place",
         [](const fs::path& root) {
             // No file is in the way here, only a subfolder, but that is enough for the folder to
             // count as not empty.
             fs::remove(root / "scenes/intro/scene.json");
             fs::create_directories(root / "scenes/intro/scene.json/empty");
         },
         "Couldn't restore scenes/intro/scene.json: Directory not empty; nothing was changed"},
        {"a file to remove gone since the plan was made",
         [](const fs::path& root) { fs::remove(root / "scenes/intro/added.json"); },
         "Couldn't restore scenes/intro/added.json: No such file or directory; nothing was changed"},
        {"a file on its way",
         [](const fs::path& root) {
             // The parent of both planned files becomes a plain file, so no path can pass through
             // it.
             fs::rename(root / "scenes/intro", root / "moved");
             test::writeFile(root / "scenes/intro", "a file");
         },
         "Couldn't restore scenes/intro/scene.json: Not a directory; nothing was changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps one arrangement from leaking into the next.
        RestoreFixture project;
        c.arrange(project.root);
        try {
            project.plan.apply(project.root, project.staging);
            ADD_FAILURE() << "restored";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.error);
        }
        // This file is second among the removals, so it would be missing if apply had failed
        // halfway without undoing its steps.
        EXPECT_TRUE(fs::exists(project.root / "scenes/gone/scene.json")) << "nothing was changed";
        EXPECT_TRUE(fs::exists(project.staging / "scenes/intro/scene.json"));
    }
}

TEST(RestorePlan, aFileThatCannotBePlacedAfterAllTakesBackEveryStepBeforeIt)
{
    RestoreFixture project;
    // After the removals, a file replaced and one placed in new folders, the
    // last file meets a folder it may not write to.
    fs::create_directories(project.root / "zz/locked");
    for (const char* file : {"scenes/new/deep/file.json", "zz/locked/file.json"})
        test::writeFile(project.staging / file, "version");
    RestorePlan plan = project.plan;
    // The locked file has to come last, so that there are earlier steps to take back when it
    // fails.
    plan.written.insert(plan.written.end(), {"scenes/new/deep/file.json", "zz/locked/file.json"});
    // Taken before the permissions change; read and execute rights still let the folder be listed
    // for the comparison afterwards.
    const std::map<std::string, std::string> before = test::folderContents(project.root);
    fs::permissions(project.root / "zz/locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits don't stop root, so the denied write needs an ordinary user.
    test::FolderPermissionsHold asAUser;
    try {
        plan.apply(project.root, project.staging);
        ADD_FAILURE() << "restored";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "Couldn't restore zz/locked/file.json: Permission denied; nothing was changed");
    }
    EXPECT_EQ(test::folderContents(project.root), before);
    EXPECT_EQ(test::readFile(project.staging / "scenes/intro/scene.json"), "version") << "ready for another try";
    EXPECT_FALSE(fs::exists(project.root / ".zoetra/restoring-aside"));
}

TEST(RestorePlan, aFolderTheRemovalsEmptyGivesWayToAFile)
{
    RestoreFixture project;
    fs::remove(project.root / "scenes/intro/scene.json");
    fs::create_directories(project.root / "scenes/intro/scene.json/deep");
    test::writeFile(project.root / "scenes/intro/scene.json/deep/a.json", "a");
    RestorePlan plan = project.plan;
    // With a.json among the removals, deep and then the scene.json folder are left empty and make
    // room for the file. The plan's order of work matters: removals first, then placing.
    plan.removed.push_back("scenes/intro/scene.json/deep/a.json");
    plan.apply(project.root, project.staging);
    EXPECT_EQ(test::readFile(project.root / "scenes/intro/scene.json"), "version");
}

TEST(RestorePlan, changesNothingThroughAFolderThatBecameALink)
{
    RestoreFixture project;
    const fs::path outside = project.folder.path() / "outside";
    // The files can still be reached by their old paths through the link, so only a look at the
    // folder itself can tell that they now lie outside.
    fs::rename(project.root / "scenes/intro", outside);
    fs::create_directory_symlink(outside, project.root / "scenes/intro");
    try {
        project.plan.apply(project.root, project.staging);
        ADD_FAILURE() << "the restore went through the link";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "Couldn't restore scenes/intro/added.json: scenes/intro is a link, not a "
                                       "folder inside the project; nothing was changed");
    }
    EXPECT_EQ(test::readFile(outside / "scene.json"), "now");
    EXPECT_EQ(test::readFile(outside / "added.json"), "added");
    EXPECT_TRUE(fs::exists(project.root / "scenes/gone/scene.json")) << "nothing was changed";
}

} // namespace
} // namespace zoetra
