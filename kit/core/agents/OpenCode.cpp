#include "kit/core/agents/OpenCode.hpp"

#include "kit/core/agents/JsonMembers.hpp"

namespace zoetra {

namespace OpenCodeCommandLine {

CLITurn turn(const AgentMessage& message, const std::optional<std::string>& sessionID,
             const std::optional<std::string>& model)
{
    std::vector<std::string> arguments = {"run", "--format", "json"};
    if (sessionID)
        arguments.insert(arguments.end(), {"--session", *sessionID});
    if (model)
        arguments.insert(arguments.end(), {"--model", *model});
    arguments.push_back("--");
    arguments.push_back(promptWithContext(message));
    return {std::move(arguments), std::nullopt};
}

std::map<std::string, std::string> toolFreeEnvironment(const std::filesystem::path& configFolder)
{
    return {{"XDG_CONFIG_HOME", configFolder.string()}, {"OPENCODE_CONFIG_CONTENT", R"({"permission":"deny"})"}};
}

void excludeProjectConfiguration(std::map<std::string, std::string>& environment, const std::filesystem::path& project)
{
    environment["OPENCODE_DISABLE_PROJECT_CONFIG"] = "1";
    constexpr const char* contentVariable = "OPENCODE_CONFIG_CONTENT";
    JSONValue content = JSONValue::object({});
    if (const auto given = environment.find(contentVariable); given != environment.end()) {
        try {
            content = JSONValue::decode(given->second);
        } catch (const JSONValue::DecodeError&) {
            return;
        }
        if (!content.isObject())
            return;
    }
    JSONValue instructions = JSONValue::array({});
    if (const JSONValue* given = content.find("instructions"); given && given->isArray())
        instructions = *given;
    instructions.asArray().push_back((project / "AGENTS.md").string());
    content.set("instructions", std::move(instructions));
    environment[contentVariable] = content.encoded();
}

} // namespace OpenCodeCommandLine

namespace {

std::string toolName(const std::string& tool)
{
    static const std::pair<const char*, const char*> names[] = {
        {"bash", "Bash"}, {"edit", "Edit"}, {"write", "Write"}, {"apply_patch", "Edit"}, {"read", "Read"}, {"webfetch", "WebFetch"},
    };
    for (const auto& [theirs, ours] : names)
        if (tool == theirs)
            return ours;
    return tool;
}

AgentEvent toolUse(const JSONValue& part)
{
    const std::string tool = json_members::text(part, "tool").value_or("tool");
    const JSONValue* state = part.find("state");
    const JSONValue* input = state ? state->find("input") : nullptr;
    std::string summary = tool;
    if (input) {
        for (const char* key : {"description", "command", "filePath", "path", "url"}) {
            if (const JSONValue* value = input->find(key)) {
                if (value->isString())
                    summary = value->asString();
                break;
            }
        }
    }
    return AgentEvent::toolUse(toolName(tool), summary);
}

std::string errorMessage(const JSONValue& line)
{
    if (const JSONValue* error = line.find("error"); error && error->isObject()) {
        if (const JSONValue* data = error->find("data"))
            if (auto message = json_members::text(*data, "message"))
                return *message;
        if (auto message = json_members::text(*error, "message"))
            return *message;
    }
    return "OpenCode reported an error.";
}

} // namespace

std::vector<AgentEvent> OpenCodeStreamParser::events(const std::string& line)
{
    const auto decoded = json_members::decodedObject(line);
    if (!decoded)
        return {};
    const JSONValue& parsed = *decoded;
    const auto type = json_members::text(parsed, "type");
    if (!type)
        return {};

    std::vector<AgentEvent> events;
    if (auto sessionID = json_members::text(parsed, "sessionID"); sessionID && !reportedSession_) {
        reportedSession_ = true;
        events.push_back(AgentEvent::sessionStarted(*sessionID));
    }
    const JSONValue* partMember = parsed.find("part");
    const JSONValue part = partMember && partMember->isObject() ? *partMember : JSONValue::object({});
    if (*type == "text") {
        if (auto text = json_members::text(part, "text"); text && !text->empty())
            events.push_back(AgentEvent::text(*text));
    } else if (*type == "tool_use") {
        events.push_back(toolUse(part));
    } else if (*type == "step_finish") {
        if (const auto cost = json_members::number(part, "cost"))
            cost_ += *cost;
        if (json_members::text(part, "reason") == "stop") {
            events.push_back(AgentEvent::turnComplete(std::nullopt, cost_ > 0 ? std::optional(cost_) : std::nullopt));
            cost_ = 0;
        }
    } else if (*type == "error") {
        events.push_back(AgentEvent::error(errorMessage(parsed)));
    }
    return events;
}

namespace {

/// Splits at every line break OpenCode's output may use, dropping empty lines.
std::vector<std::string> splitLines(const std::string& text)
{
    static const std::string_view breaks[] = {"\r\n", "\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t breakLength = 0;
        for (auto lineBreak : breaks)
            if (std::string_view(text).substr(i).starts_with(lineBreak)) {
                breakLength = lineBreak.size();
                break;
            }
        if (breakLength) {
            if (!current.empty())
                lines.push_back(std::move(current));
            current.clear();
            i += breakLength;
        } else {
            current += text[i++];
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

} // namespace

std::vector<AgentModel> parseOpenCodeModels(const std::string& text)
{
    std::vector<AgentModel> models;
    for (const auto& rawLine : splitLines(text)) {
        const auto first = rawLine.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::string line = rawLine.substr(first, rawLine.find_last_not_of(" \t") - first + 1);
        const auto slash = line.find('/');
        if (slash == std::string::npos || line.find(' ') != std::string::npos)
            continue;
        models.push_back({line, line.substr(slash + 1), std::nullopt, line.substr(0, slash), {}});
    }
    return models;
}

} // namespace zoetra
