/*
 * Checks that the search for nested repositories, and for the files in them, carries on past
 * folders it may not read. The test surrounds and fills one repository with unreadable folders,
 * then compares three results.
 */
#include "kit/support/NestedRepositoryFiles.hpp"
#include "testing/Files.hpp"
#include "testing/FolderPermissionsHold.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

using test::FolderPermissionsHold;

/// A folder nobody may read, holding a file.
void makeUnreadable(const fs::path& folder)
{
    fs::create_directories(folder);
    // The file has to be written before the permissions go, or the write itself would be refused.
    test::writeFile(folder / "hidden.txt", "x");
    fs::permissions(folder, fs::perms::none);
}

TEST(NestedRepositoryFiles, theWalkGoesOnPastFoldersItCannotRead)
{
    test::TemporaryFolder folder;
    const fs::path& root = folder.path();
    fs::create_directories(root / "zz/.git");
    test::writeFile(root / "zz/file.txt", "kept");
    // Unreadable folders beside the repository and inside it, wherever a listing puts them.
    for (const char* name : {"a", "b", "c", "d", "locked", "x", "y"}) {
        makeUnreadable(root / name);
        makeUnreadable(root / "zz" / name);
    }
    FolderPermissionsHold asAUser;
    // Some users, such as root, can list a folder whatever its permissions; the test would then
    // prove nothing and is skipped.
    std::error_code unreadable;
    fs::directory_iterator(root / "zz/locked", unreadable);
    if (!unreadable)
        GTEST_SKIP() << "this user reads every folder";

    EXPECT_EQ(nestedRepositories::foldersIn(root), std::vector<std::string>{"zz"});
    EXPECT_EQ(nestedRepositories::filesIn(root, {"zz"}), std::vector<std::string>{"zz/file.txt"});
    EXPECT_EQ(nestedRepositories::withoutFiles(root, {"zz"}), std::vector<std::string>{});
}

} // namespace
} // namespace zoetra
