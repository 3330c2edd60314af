#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// How the history runs git: the arguments every command starts with and the
// environment it runs in. git never runs anything the project folder brings
// along, never asks on a terminal and never leaves the history's repository.
namespace zoetra::gitInvocation {

/// The system's git, the one used when the application brings none.
inline constexpr const char* systemGit = "/usr/bin/git";

/// One fixed local identity, no signing, no hooks, non-ASCII paths printed as
/// they are, and no automatic housekeeping (a commit would wait for it).
const std::vector<std::string>& commonArguments();

using Environment = std::map<std::string, std::string>;

/// `inherited` with git pointed at the repository `gitDirectory` and the work
/// tree `workTree`, terminal prompts and the file-system monitor off and
/// pathspecs taken literally. A `git` other than `systemGit` also runs on its
/// built-in commands alone, copies no templates and reads no system-wide
/// configuration.
Environment environment(Environment inherited, const std::filesystem::path& git,
                        const std::filesystem::path& gitDirectory, const std::filesystem::path& workTree);

} // namespace zoetra::gitInvocation
