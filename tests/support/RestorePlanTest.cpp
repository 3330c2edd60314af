#include "kit/core/Error.hpp"
#include "kit/support/RestorePlan.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A project whose version brings back scenes/intro/scene.json and removes
/// scenes/intro/added.json, with the version's file waiting in the staging folder.
struct RestoreFixture {
    RestoreFixture()
    {
        fs::create_directories(root / "scenes/intro");
        test::writeFile(root / "scenes/intro/scene.json", "now");
        test::writeFile(root / "scenes/intro/added.json", "added");
        fs::create_directories(root / "scenes/gone");
        test::writeFile(root / "scenes/gone/scene.json", "gone");
        fs::create_directories(staging / "scenes/intro");
        test::writeFile(staging / "scenes/intro/scene.json", "version");
    }

    RestorePlan plan{{"scenes/intro/scene.json"}, {"scenes/intro/added.json", "scenes/gone/scene.json"}};
    test::TemporaryFolder folder;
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
    EXPECT_TRUE(fs::exists(project.root / "scenes"));
}

TEST(RestorePlan, changesNothingThroughAFolderThatBecameALink)
{
    RestoreFixture project;
    const fs::path outside = project.folder.path() / "outside";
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
