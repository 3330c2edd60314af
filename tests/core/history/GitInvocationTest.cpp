#include "kit/core/history/GitInvocation.hpp"

#include <gtest/gtest.h>

namespace zoetra::gitInvocationTest {

TEST(GitInvocation, gitRunsOnTheHistorysRepositoryAndNothingTheFolderBrings)
{
    const gitInvocation::Environment inherited{
        {"HOME", "/home/someone"}, {"GIT_DIR", "/home/someone/own.git"}, {"GIT_CONFIG_COUNT", "3"}};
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
            {"GIT_DIR", "/p/.zoetra/history.git"},
            {"GIT_WORK_TREE", "/p"},
            {"GIT_TERMINAL_PROMPT", "0"},
            {"GIT_CONFIG_COUNT", "1"},
            {"GIT_CONFIG_KEY_0", "core.fsmonitor"},
            {"GIT_CONFIG_VALUE_0", "false"},
            {"GIT_LITERAL_PATHSPECS", "1"},
        };
        if (c.ownGit)
            expected.insert({{"GIT_EXEC_PATH", "/p/.zoetra/history.git"},
                             {"GIT_TEMPLATE_DIR", "/p/.zoetra/history.git"},
                             {"GIT_CONFIG_NOSYSTEM", "1"}});
        EXPECT_EQ(gitInvocation::environment(inherited, c.git, "/p/.zoetra/history.git", "/p"), expected) << c.name;
    }
}

} // namespace zoetra::gitInvocationTest
