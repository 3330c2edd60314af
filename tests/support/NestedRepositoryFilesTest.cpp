#include "kit/support/NestedRepositoryFiles.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// While it lives, the calling thread meets folder permissions as a user who
/// is not root does: root's capabilities to read any folder are set aside.
class FolderPermissionsHold {
public:
    FolderPermissionsHold()
    {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~FolderPermissionsHold() { ::syscall(SYS_capset, &header_, saved_); }
    FolderPermissionsHold(const FolderPermissionsHold&) = delete;
    FolderPermissionsHold& operator=(const FolderPermissionsHold&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

/// A folder nobody may read, holding a file.
void makeUnreadable(const fs::path& folder)
{
    fs::create_directories(folder);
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
