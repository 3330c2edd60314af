#include "app/model/AgentSignIn.hpp"

#include "kit/agents/ExecutableLocator.hpp"
#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>

namespace zoetra::agentSignIn {
namespace {

/// Known terminals, each with the option after which it runs a program and its arguments.
struct KnownTerminal {
    const char* name;
    const char* runOption;
};
constexpr std::array<KnownTerminal, 5> knownTerminals{{
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"xterm", "-e"},
}};

} // namespace

std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (const char character : text)
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return word + "'";
}

std::string script(const std::filesystem::path& executable, const std::string& loginShell)
{
    return "#!" + loginShell + " -l\n" + "clear\n" + "echo " + shellWord(instruction) + "\n" + "exec " +
           shellWord(executable.string()) + "\n";
}

std::filesystem::path writeScript(const std::filesystem::path& executable, const std::string& loginShell,
                                  const std::filesystem::path& temporaryFolder)
{
    // mkdtemp makes the folder with mode 0700 under a name nobody could have
    // taken before us.
    std::string pattern = (temporaryFolder / "reelcraft-sign-in-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw Error("Couldn't make a folder for the sign-in script: " + std::string(std::strerror(errno)));
    const std::filesystem::path path = std::filesystem::path(pattern) / "sign-in.sh";
    using std::filesystem::perms;
    writeFileAtomically(path, script(executable, loginShell),
                        perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                            perms::others_exec);
    return path;
}

std::optional<TerminalCommand> terminalFor(const std::filesystem::path& script,
                                           const std::map<std::string, std::string>& environment)
{
    for (const auto& terminal : knownTerminals)
        if (auto program = ExecutableLocator::find(terminal.name, environment))
            return TerminalCommand{*program, {terminal.runOption, script.string()}};
    return std::nullopt;
}

} // namespace zoetra::agentSignIn
