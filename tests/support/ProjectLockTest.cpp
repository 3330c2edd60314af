#include "kit/support/ProjectLock.hpp"

#include "kit/core/io/AtomicFile.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// One program at a time holds a project, by whatever path it is reached:
/// the program holding it shares its hold, another is refused until the
/// hold is let go.
TEST(ProjectLock, OneProgramAtATimeHoldsAProjectWhateverPathLeadsToIt)
{
    test::TemporaryFolder place;
    const fs::path project = place.path() / "project";
    const fs::path alias = place.path() / "alias";
    fs::create_directories(project);
    fs::create_directory_symlink(project, alias);
    const auto first = std::make_shared<ProjectLocks>();
    const auto second = std::make_shared<ProjectLocks>();

    std::shared_ptr<ProjectLock> hold = first->take(project);
    EXPECT_TRUE(fs::is_regular_file(project / ProjectLock::file));
    for (const fs::path& path : {project, alias}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(first->take(path), hold) << "the program holding it shares its hold";
        EXPECT_THROW(second->take(path), ProjectLock::HeldElsewhere);
    }
    hold.reset();
    EXPECT_NE(second->take(alias), nullptr) << "free once the first program let go";
}

/// The lock file is made inside the project or not at all.
TEST(ProjectLock, AZoetraFolderThatLeadsElsewhereIsRefusedWithNothingMadeThere)
{
    test::TemporaryFolder place;
    const fs::path project = place.path() / "project";
    const fs::path outside = place.path() / "outside";
    fs::create_directories(project);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, project / ".zoetra");
    EXPECT_THROW(ProjectLocks().take(project), FileWriteError);
    EXPECT_TRUE(fs::is_empty(outside));
}

} // namespace
} // namespace zoetra
