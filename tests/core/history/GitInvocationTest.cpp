#include "kit/core/history/GitInvocation.hpp"

#include <gtest/gtest.h>

namespace zoetra::gitInvocationTest {

TEST(GitInvocation, gitRunsOnTheHistorysRepositoryAndNothingTheFolderBrings)
{
    const gitInvocation::Environment inherited{
        {"HOME", "/home/someone"},
        {"GIT_DIR", "/home/someone/own.git"},
        {"GIT_CONFIG_COUNT", "3"},
        {"GIT_OBJECT_DIRECTORY", "/elsewhere/objects"},
        {"GIT_CONFIG_PARAMETERS", "'filter.x.clean'='sh'"},
        {"GIT_TRACE", "/tmp/trace"},
    };
    struct Case {
        const char* name;
        std::filesystem::path git;
        bool ownGit;
    };
    const Case cases[] = {
        {"the system's git", gitInvocation::systemGit, false},
        {"the application's own git", "/opt/reelcraft/git/bin/git", true},
    };
    for (const Case& c : cases) {
        gitInvocation::Environment expected{
            {"HOME", "/home/someone"},
            {"GIT_TRACE", "/tmp/trace"},
            {"GIT_DIR", "/p/.zoetra/history.git"},
            {"GIT_COMMON_DIR", "/p/.zoetra/history.git"},
            {"GIT_WORK_TREE", "/p"},
            {"GIT_TERMINAL_PROMPT", "0"},
            {"GIT_CONFIG_NOSYSTEM", "1"},
            {"GIT_CONFIG_GLOBAL", "/dev/null"},
            {"GIT_CONFIG_COUNT", "1"},
            {"GIT_CONFIG_KEY_0", "core.fsmonitor"},
            {"GIT_CONFIG_VALUE_0", "false"},
            {"GIT_LITERAL_PATHSPECS", "1"},
        };
        if (c.ownGit)
            expected.insert({{"GIT_EXEC_PATH", "/p/.zoetra/history.git"},
                             {"GIT_TEMPLATE_DIR", "/p/.zoetra/history.git"}});
        EXPECT_EQ(gitInvocation::environment(inherited, c.git, "/p/.zoetra/history.git", "/p"), expected) << c.name;
    }
}

TEST(GitInvocation, gitMayStartOnlyItselfAndItsOwnPrograms)
{
    using Programs = std::vector<std::filesystem::path>;
    EXPECT_EQ(gitInvocation::ownPrograms(gitInvocation::systemGit), (Programs{"/usr/bin/git", "/usr/lib/git-core"}));
    EXPECT_EQ(gitInvocation::ownPrograms("/opt/reelcraft/git/bin/git"), 
              (Programs{"/opt/reelcraft/git/bin/git", "/usr/bin/git", "/usr/lib/git-core"}));
}

} // namespace zoetra::gitInvocationTest
