#include "kit/core/history/GitInvocation.hpp"

namespace zoetra::gitInvocation {

const std::vector<std::string>& commonArguments()
{
    static const std::vector<std::string> arguments{
        "-c", "user.name=Reelcraft",
        "-c", "user.email=history@reelcraft.invalid",
        "-c", "commit.gpgsign=false",
        "-c", "core.hooksPath=/dev/null",
        "-c", "core.quotepath=off",
        // The history asks for git's housekeeping itself when the project opens.
        "-c", "maintenance.auto=false",
    };
    return arguments;
}

Environment environment(Environment inherited, const std::filesystem::path& git,
                        const std::filesystem::path& gitDirectory, const std::filesystem::path& workTree,
                        Pathspecs pathspecs)
{
    Environment variables = std::move(inherited);
    // A repository, object store or configuration someone else named for git;
    // git's own tracing stays, for whoever looks into what the history runs.
    std::erase_if(variables, [](const auto& variable) {
        return variable.first.starts_with("GIT_") && !variable.first.starts_with("GIT_TRACE");
    });
    const std::string gitDir = gitDirectory.string();
    variables["GIT_DIR"] = gitDir;
    variables["GIT_COMMON_DIR"] = gitDir;
    variables["GIT_WORK_TREE"] = workTree.string();
    variables["GIT_TERMINAL_PROMPT"] = "0";
    variables["GIT_CONFIG_NOSYSTEM"] = "1";
    variables["GIT_CONFIG_GLOBAL"] = "/dev/null";
    if (git != systemGit) {
        variables["GIT_EXEC_PATH"] = gitDir;
        variables["GIT_TEMPLATE_DIR"] = gitDir;
    }
    // The project folder may come from someone else: its repository must not
    // start a file-system monitor.
    variables["GIT_CONFIG_COUNT"] = "1";
    variables["GIT_CONFIG_KEY_0"] = "core.fsmonitor";
    variables["GIT_CONFIG_VALUE_0"] = "false";
    variables["GIT_LITERAL_PATHSPECS"] = pathspecs == Pathspecs::literal ? "1" : "0";
    return variables;
}

std::vector<std::filesystem::path> ownPrograms(const std::filesystem::path& git)
{
    if (git == systemGit)
        return {git, systemGitPrograms};
    return {git, systemGit, systemGitPrograms};
}

} // namespace zoetra::gitInvocation
