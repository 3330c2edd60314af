#include "kit/core/chat/ToolLabel.hpp"

#include "kit/core/text/TextCase.hpp"

#include <algorithm>
#include <optional>
#include <regex>

namespace zoetra {

namespace {

constexpr std::string_view toolSeparator = " · ";

constexpr const char* updatedTheScene = "Updated the scene";
constexpr const char* lookedAtTheProject = "Looked at the project";
constexpr const char* ranAStep = "Ran a step on your computer";

/// The phrases of tools that read the same whatever their detail.
struct FixedPhrase {
    std::string_view tool;
    const char* phrase;
};
constexpr FixedPhrase fixedPhrases[] = {
    {"Edit", updatedTheScene},
    {"MultiEdit", updatedTheScene},
    {"Write", updatedTheScene},
    {"NotebookEdit", updatedTheScene},
    {"Read", lookedAtTheProject},
    {"Glob", lookedAtTheProject},
    {"Grep", lookedAtTheProject},
    {"LS", lookedAtTheProject},
    // The editor's own tools, as the agent sees them through our tool server.
    {"mcp__zoetra__render_frame", "Checked a frame"},
    {"mcp__zoetra__render_strip", "Watched the animation"},
    {"mcp__zoetra__validate", "Checked the scene plays"},
    {"mcp__zoetra__seam_check", "Checked the cut to the next scene"},
    {"mcp__zoetra__get_timing", "Checked the timing"},
    {"TodoWrite", "Planned the next steps"},
    {"ToolSearch", "Planned the next steps"},
    {"Skill", "Planned the next steps"},
};

bool hasPart(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string withCapitalFirst(std::string_view text)
{
    const std::vector<std::string> characters = textcase::characters(text);
    if (characters.empty())
        return std::string(text);
    const std::string_view rest = text.substr(std::min(characters.front().size(), text.size()));
    return textcase::uppercased(characters.front()) + std::string(rest);
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// True for the characters an address's host may hold as written: letters,
/// digits, "-._~", percent escapes, "!$&'()*+,;=" and any non-ASCII byte
/// (international names).
bool isValidHostName(std::string_view host)
{
    static constexpr std::string_view allowedMarks = "-._~!$&'()*+,;=";
    for (std::size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '%') {
            if (i + 2 >= host.size() || !isAsciiHexDigit(host[i + 1]) || !isAsciiHexDigit(host[i + 2]))
                return false;
        } else if (!(static_cast<unsigned char>(c) >= 0x80 || isAsciiLetter(c) || isAsciiDigit(c)
                     || allowedMarks.find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

/// The host of an address's authority ("user@www.example.com:8080"), without
/// the user and the port; none when it is empty or not well formed.
std::optional<std::string> hostOfAuthority(std::string_view authority)
{
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {
        // An IPv6 literal: "[::1]:8080" has the host "::1".
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
        if (!isValidHostName(host))
            return std::nullopt;
    }
    if (host.empty() || !std::ranges::all_of(port, isAsciiDigit))
        return std::nullopt;
    return std::string(host);
}

/// The host of the first web address in the text, without a leading "www.".
std::optional<std::string> hostOfFirstAddress(std::string_view text)
{
    // The pattern finds where an address begins; it ends before the first
    // character the address may not hold: white space (spelled out, so that no
    // locale can change it), quotes, angle brackets and a closing parenthesis.
    // (Matching the whole address with std::regex recurses once per character
    // and overflows the stack on a long one.)
    static const std::regex addressStart(R"(https?://[^ \t\n\v\f\r"'<>)])");
    static constexpr std::string_view addressEnds = " \t\n\v\f\r\"'<>)";
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, addressStart))
        return std::nullopt;
    const auto start = static_cast<std::size_t>(match.position(0));
    const std::string_view address = text.substr(start, text.find_first_of(addressEnds, start) - start);
    const std::size_t authorityStart = address.find("://") + 3;
    const std::string_view authority =
        address.substr(authorityStart, address.find_first_of("/?#", authorityStart) - authorityStart);
    std::optional<std::string> host = hostOfAuthority(authority);
    if (host && host->starts_with("www."))
        host->erase(0, 4);
    return host;
}

std::string describeCommand(std::string_view command)
{
    const bool simple = !hasPart(command, "/") && !hasPart(command, "|") && !hasPart(command, "&&")
        && !hasPart(command, ";") && !command.starts_with("cd ") && !command.starts_with("python")
        && !command.starts_with("ls");
    if (simple)
        return command.empty() ? ranAStep : withCapitalFirst(command);
    if (hasPart(command, "curl") || hasPart(command, "wget")) {
        const std::optional<std::string> host = hostOfFirstAddress(command);
        return host ? "Downloaded from " + *host : "Downloaded a file";
    }
    if (hasPart(command, "sed -i") || (hasPart(command, "open(") && hasPart(command, "write")))
        return updatedTheScene;
    if (command.starts_with("ls") || command.starts_with("cat ") || hasPart(command, "grep"))
        return lookedAtTheProject;
    if (hasPart(command, "mkdir") || command.starts_with("cp ") || command.starts_with("mv "))
        return "Organised the project files";
    return ranAStep;
}

} // namespace

std::string ToolLabel::describe(std::string_view toolText)
{
    const std::size_t separator = toolText.find(toolSeparator);
    const std::string_view name = toolText.substr(0, separator);
    const std::string_view detail =
        separator == std::string_view::npos ? std::string_view() : toolText.substr(separator + toolSeparator.size());

    for (const FixedPhrase& fixed : fixedPhrases)
        if (name == fixed.tool)
            return fixed.phrase;
    if (name == "Bash")
        return describeCommand(detail);
    if (name == "WebFetch") {
        const std::optional<std::string> host = hostOfFirstAddress(detail);
        return host ? "Looked up " + *host : "Looked something up online";
    }
    if (name == "WebSearch")
        return detail.empty() ? std::string("Searched the web")
                              : "Searched the web for “" + std::string(detail) + "”";
    if (name == "Task" || name == "Agent")
        return detail.empty() ? std::string("Worked on a sub-task") : withCapitalFirst(detail);
    if (name.starts_with("mcp__"))
        return "Used a connected tool";
    return std::string(name);
}

} // namespace zoetra
