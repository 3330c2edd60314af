#include "app/conversation/ApprovalSubject.hpp"

#include "app/conversation/CurlDownload.hpp"
#include "kit/agents/AgentPermissions.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// The first piece of `command` between spaces; empty when there is none.
std::string_view firstWord(std::string_view command)
{
    const auto start = command.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    const auto end = command.find(' ', start);
    return command.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

/// The input's member `name` when it is a string.
const std::string* stringMember(const JSONValue& input, std::string_view name)
{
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
        lines += name + ": " + (value.isString() ? value.asString() : value.encoded());
    }
    return lines;
}

} // namespace

ApprovalSubject ApprovalSubject::of(const std::string& tool, const JSONValue& input,
                                    const std::optional<std::filesystem::path>& projectRoot)
{
    if (const std::string* command = stringMember(input, "command")) {
        const std::string_view program = firstWord(*command);
        return {tool + ":" + std::string(program), *command, isCompoundCommand(*command),
                program == "curl" && !isPlainCurlDownload(*command, projectRoot)};
    }
    for (const std::string_view shown : {"url", "file_path", "notebook_path", "path"})
        if (const std::string* text = stringMember(input, shown))
            return {tool, *text, false, false};
    if (input.isObject() && !input.asObject().empty())
        return {tool, memberLines(input.asObject()), false, false};
    return {tool, tool, false, false};
}

bool ApprovalSubject::isAllowedBy(const AgentPermissions& permissions) const
{
    const bool anyCommand = permissions.anyCommand() && key.starts_with("Bash");
    if (compoundCommand)
        return permissions.approveEverything() || anyCommand;
    if (curlBeyondDownload) {
        const auto& rules = permissions.remembered();
        return permissions.approveEverything() || anyCommand || std::find(rules.begin(), rules.end(), key) != rules.end();
    }
    return permissions.allows(key);
}

bool isCompoundCommand(std::string_view command)
{
    return command.find_first_of(";&|`<>\n\r") != std::string_view::npos || command.find("$(") != std::string_view::npos;
}

} // namespace zoetra
