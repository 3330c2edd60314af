#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// How the history runs git: the arguments every command starts with, the
// environment it runs in and the programs it may start. git never runs anything
// the project folder brings along, never asks on a terminal and never leaves
// the history's repository.
namespace zoetra::gitInvocation {

/// The system's git, the one used when the application brings none.
inline constexpr const char* systemGit = "/usr/bin/git";
/// Where the system's git keeps the programs of its own it runs.
inline constexpr const char* systemGitPrograms = "/usr/lib/git-core";

/// One fixed local identity, no signing, no hooks, non-ASCII paths printed as
/// they are, and no automatic housekeeping (a commit would wait for it).
const std::vector<std::string>& commonArguments();

using Environment = std::map<std::string, std::string>;

/// How a command reads its pathspecs: each literally (a scope's path is never a
/// pattern), or in git's pathspec magic, where each says how it is meant.
enum class Pathspecs { literal, magic };

/// `inherited` without its own git settings (but git's tracing), with git pointed at the repository
/// `gitDirectory` alone (a `commondir` file in it is not followed) and the work
/// tree `workTree`. git reads no configuration but that repository's (neither
/// the system's nor the user's, where a filter or a command could be defined
/// that the project's attributes would apply), asks on no terminal, starts no
/// file-system monitor and reads pathspecs as `pathspecs` says. A `git` other
/// than `systemGit` also runs on its built-in commands alone and copies no templates.
Environment environment(Environment inherited, const std::filesystem::path& git,
                        const std::filesystem::path& gitDirectory, const std::filesystem::path& workTree,
                        Pathspecs pathspecs = Pathspecs::literal);

/// The programs a history command may start: `git` itself, and the system's
/// git with the programs of its own it runs (those of its housekeeping).
std::vector<std::filesystem::path> ownPrograms(const std::filesystem::path& git);

} // namespace zoetra::gitInvocation
