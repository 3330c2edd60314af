/*
 * Reduces a tool call to an `ApprovalSubject` and decides from the user's permissions whether it
 * may run unasked. `of` tries the input's shape in a fixed order: a command line, then a single
 * telling member, then all members, then the bare tool name. Curl downloads and file-writing tools
 * are also checked for places where code runs. `isAllowedBy` tests the strictest property first,
 * so a call that has several is judged by the earliest.
 */
#include "app/conversation/ApprovalSubject.hpp"

#include "app/conversation/CurlDownload.hpp"
#include "app/conversation/ExecutedPlaces.hpp"
#include "kit/agents/AgentPermissions.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace zoetra {
namespace {

/// The first piece of `command` between spaces; empty when there is none.
std::string_view firstWord(std::string_view command)
{
    // Leading spaces are skipped, so "  git status" gives "git". The result is a view into
    // `command` and must not outlive it.
    const auto start = command.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    const auto end = command.find(' ', start);
    return command.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

/// The input's member `name` when it is a string.
const std::string* stringMember(const JSONValue& input, std::string_view name)
{
    // A member of another type counts as missing. The pointer refers into `input`, which has to
    // stay alive while it is used.
    const JSONValue* member = input.find(name);
    return member && member->isString() ? &member->asString() : nullptr;
}

/// "name: value" per member, in key order; texts as they are, other values as JSON.
std::string memberLines(const JSONValue::Object& members)
{
    std::string lines;
    for (const auto& [name, value] : members) {
        if (!lines.empty())
            lines += '\n';
        // An input of limit 5 and query "sky" gives the lines "limit: 5" and "query: sky", with no
        // quotes around the text.
        lines += name + ": " + (value.isString() ? value.asString() : value.encoded());
    }
    return lines;
}

/// The agents' own file-writing tools (Claude Code's, and OpenCode's in lower case).
bool isWriteTool(std::string tool)
{
    // The name is taken by value so it can be lowered in place. The `unsigned char` parameter
    // matters, because `std::tolower` is undefined for negative values.
    std::transform(tool.begin(), tool.end(), tool.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::array writers = {"write", "edit", "multiedit", "notebookedit"};
    return std::find(writers.begin(), writers.end(), tool) != writers.end();
}

/// The files a write tool's input names.
std::vector<std::string> writtenFiles(const JSONValue& input)
{
    std::vector<std::string> files;
    // Collects every matching member, not just the first, so a file that the summary does not show
    // is checked as well.
    for (const std::string_view member : {"file_path", "notebook_path", "path"})
        if (const std::string* file = stringMember(input, member))
            files.push_back(*file);
    return files;
}

/// The first place among `files` (as the call names them) where code runs.
std::optional<std::string> firstExecutedPlace(const std::vector<std::string>& files,
                                              const std::optional<std::filesystem::path>& projectRoot)
{
    // Places are judged relative to the project, so without one none is reported.
    if (!projectRoot)
        return std::nullopt;
    for (const std::string& file : files)
        if (std::optional<std::string> place = executedPlace(*projectRoot, file))
            return place;
    return std::nullopt;
}

ApprovalSubject withPlace(ApprovalSubject subject, std::optional<std::string> place)
{
    // The line is built before `place` is moved into the subject below; the other way round it
    // would read a moved-from value.
    if (place)
        subject.summary = std::string(writesToLine) + *place + "\n" + subject.summary;
    subject.writesWhereCodeRuns = std::move(place);
    return subject;
}

} // namespace

// The order of the cases matters: an input with both a "command" and a "path" is treated as a
// command line.
ApprovalSubject ApprovalSubject::of(const std::string& tool, const JSONValue& input,
                                    const std::optional<std::filesystem::path>& projectRoot)
{
    if (const std::string* command = stringMember(input, "command")) {
        const std::string_view program = firstWord(*command);
        // For the tool Bash and the command "git status" the key is "Bash:git" and the summary the
        // whole line.
        ApprovalSubject subject{tool + ":" + std::string(program), *command, isCompoundCommand(*command),
                                program == "curl" && !isPlainCurlDownload(*command, projectRoot), std::nullopt};
        if (program != "curl" || !projectRoot)
            return subject;
        return withPlace(std::move(subject), firstExecutedPlace(plainDownloadOutputs(*command, *projectRoot), projectRoot));
    }
    for (const std::string_view shown : {"url", "file_path", "notebook_path", "path"})
        if (const std::string* text = stringMember(input, shown)) {
            ApprovalSubject subject{tool, *text, false, false, std::nullopt};
            // Tools that are not known writers, such as one that only reads a path, keep the plain
            // subject with no place check.
            if (!isWriteTool(tool))
                return subject;
            return withPlace(std::move(subject), firstExecutedPlace(writtenFiles(input), projectRoot));
        }
    if (input.isObject() && !input.asObject().empty())
        return {tool, memberLines(input.asObject()), false, false, std::nullopt};
    return {tool, tool, false, false, std::nullopt};
}

// Starts with the case no setting can allow, then handles compound lines, then curl beyond a
// download. Only what is left goes to the ordinary rules.
bool ApprovalSubject::isAllowedBy(const AgentPermissions& permissions) const
{
    if (writesWhereCodeRuns)
        return false;
    const bool anyCommand = permissions.anyCommand() && key.starts_with("Bash");
    // A remembered rule for the first word is not consulted here, so "Bash:git" does not cover
    // "git status && ls".
    if (compoundCommand)
        return permissions.approveEverything() || anyCommand;
    if (curlBeyondDownload) {
        const auto& rules = permissions.remembered();
        // A remembered rule with exactly this key, such as "Bash:curl", is enough here. The list
        // is searched directly because `allows` would also count web access.
        return permissions.approveEverything() || anyCommand || std::find(rules.begin(), rules.end(), key) != rules.end();
    }
    return permissions.allows(key);
}

// This looks at characters only and ignores quoting: `echo "a;b"` counts as compound although the
// shell runs one program. A plain "$HOME" does not count, "$(" does.
bool isCompoundCommand(std::string_view command)
{
    return command.find_first_of(";&|`<>\n\r") != std::string_view::npos || command.find("$(") != std::string_view::npos;
}

} // namespace zoetra
