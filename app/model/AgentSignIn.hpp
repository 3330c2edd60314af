#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The script that lets the user sign in to an agent in a terminal: the user's
// login shell (so that the PATH and variables of their start-up files are
// there, whichever shell they use) clears the window, says what to do and
// replaces itself with the agent's program, started without arguments.
namespace zoetra::agentSignIn {

/// The line the script prints before it starts the agent.
inline constexpr const char* instruction = "Sign in, then return to Reelcraft and check again.";

/// `text` as one word of a POSIX shell: wrapped in single quotes, each single
/// quote inside written as '\''.
std::string shellWord(const std::string& text);

/// The script's bytes: "#!<shell> -l", "clear", the instruction and "exec" of
/// the executable as one shell word, each line ending in a line feed.
std::string script(const std::filesystem::path& executable, const std::string& loginShell);

/// Writes the script as "sign-in.sh" (mode 0755) into a fresh folder of
/// `temporaryFolder` that only the user may enter ("reelcraft-sign-in-" and six
/// random characters, mode 0700), so no other user of the computer can plant
/// or change what the terminal runs. Returns the script's path; throws `Error`
/// when the folder or the file cannot be made.
std::filesystem::path writeScript(const std::filesystem::path& executable, const std::string& loginShell,
                                  const std::filesystem::path& temporaryFolder);

/// A terminal program and the arguments that make it run one program.
struct TerminalCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    friend bool operator==(const TerminalCommand&, const TerminalCommand&) = default;
};

/// The first terminal found along the environment's PATH that runs `script`:
/// the desktop's chosen one (x-terminal-emulator) first, then the common ones.
/// None when the computer has no terminal we know.
std::optional<TerminalCommand> terminalFor(const std::filesystem::path& script,
                                           const std::map<std::string, std::string>& environment);

} // namespace zoetra::agentSignIn
