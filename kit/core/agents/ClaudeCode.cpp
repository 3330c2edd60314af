#include "kit/core/agents/ClaudeCode.hpp"

#include "kit/core/agents/JsonMembers.hpp"

namespace zoetra {

using nlohmann::json;
using json_members::member;
using json_members::isListOfObjects;

namespace ClaudeCodeCommandLine {

const std::vector<std::string>& efforts()
{
    static const std::vector<std::string> levels = {"low", "medium", "high", "xhigh", "max"};
    return levels;
}

std::vector<AgentModel> models()
{
    return {
        {"fable", "Fable", "Anthropic's newest frontier model", std::nullopt, efforts()},
        {"opus", "Opus", "Deep reasoning for ambitious videos", std::nullopt, efforts()},
        {"sonnet", "Sonnet", "Fast and capable \xE2\x80\x94 great for most videos", std::nullopt, efforts()},
        {"haiku", "Haiku", "Quickest, for small edits", std::nullopt, {}},
    };
}

std::vector<std::string> modelArguments(const AgentModelChoice& choice)
{
    std::vector<std::string> arguments;
    if (choice.model)
        arguments.insert(arguments.end(), {"--model", *choice.model});
    if (choice.effort)
        arguments.insert(arguments.end(), {"--effort", *choice.effort});
    return arguments;
}

std::vector<std::string> toolFreeArguments()
{
    return {"--tools", "", "--strict-mcp-config"};
}

std::vector<std::string> toolingArguments(const AgentTooling& tooling)
{
    const json server = {
        {"headers", {{"Authorization", std::string("Bearer ${") + toolTokenVariable + "}"}}},
        {"type", "http"},
        {"url", tooling.mcpURL},
    };
    std::string configuration;
    try {
        configuration = json{{"mcpServers", {{tooling.serverName, server}}}}.dump();
    } catch (const json::exception&) {
        configuration = "{}";
    }
    std::string allowed = "mcp__" + tooling.serverName + ",Bash(" + tooling.cliPath + ":*)";
    for (const auto& pattern : tooling.extraAllowedTools)
        allowed += "," + pattern;

    std::vector<std::string> arguments = {"--mcp-config", configuration, "--allowedTools", allowed};
    if (tooling.permissionTool)
        arguments.insert(arguments.end(),
                         {"--permission-prompt-tool", "mcp__" + tooling.serverName + "__" + *tooling.permissionTool});
    return arguments;
}

std::map<std::string, std::string> toolingEnvironment(const AgentTooling& tooling)
{
    return {{toolTokenVariable, tooling.token}};
}

CLITurn turn(const AgentMessage& message, const std::string& sessionID, bool hasTurns,
             const std::vector<std::string>& sessionArguments)
{
    std::vector<std::string> arguments = {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode",
                                          "acceptEdits", hasTurns ? "--resume" : "--session-id", sessionID};
    if (message.context)
        arguments.insert(arguments.end(), {"--append-system-prompt", *message.context});
    // A resumed conversation otherwise replays the system prompt recorded on its
    // first turn and drops this turn's context.
    arguments.insert(arguments.end(), {"--system-prompt-snapshot", "off"});
    arguments.insert(arguments.end(), sessionArguments.begin(), sessionArguments.end());
    return {std::move(arguments), message.text};
}

} // namespace ClaudeCodeCommandLine

namespace ClaudeStreamParser {
namespace {

bool isEditingTool(const std::string& name)
{
    return name == "Edit" || name == "Write" || name == "MultiEdit" || name == "NotebookEdit";
}

std::vector<AgentEvent> blockEvents(const json& block)
{
    const auto type = json_members::text(block, "type");
    if (type == "text") {
        auto text = json_members::text(block, "text");
        if (text && !text->empty())
            return {AgentEvent::text(*text)};
        return {};
    }
    if (type != "tool_use")
        return {};
    const std::string name = json_members::text(block, "name").value_or("tool");
    const json* inputMember = member(block, "input");
    const json input = inputMember && inputMember->is_object() ? *inputMember : json::object();
    std::vector<AgentEvent> events = {AgentEvent::toolUse(name, summarize(name, input))};
    if (isEditingTool(name)) {
        const json* path = member(input, "file_path");
        if (!path)
            path = member(input, "notebook_path");
        if (path && path->is_string())
            events.push_back(AgentEvent::fileChanged(path->get<std::string>()));
    }
    return events;
}

std::vector<AgentEvent> assistantEvents(const json& line)
{
    const json* message = member(line, "message");
    const json* content = message ? member(*message, "content") : nullptr;
    std::vector<AgentEvent> events;
    if (!isListOfObjects(content))
        return events;
    for (const auto& block : *content)
        for (auto& event : blockEvents(block))
            events.push_back(std::move(event));
    return events;
}

std::vector<AgentEvent> resultEvents(const json& line)
{
    const json* duration = member(line, "duration_ms");
    const json* cost = member(line, "total_cost_usd");
    const auto turnComplete =
        AgentEvent::turnComplete(duration && duration->is_number_integer() ? std::optional(duration->get<long long>())
                                                                            : std::nullopt,
                                 cost && cost->is_number() ? std::optional(cost->get<double>()) : std::nullopt);
    const json* isError = member(line, "is_error");
    const auto subtype = json_members::text(line, "subtype");
    if ((isError && isError->is_boolean() && isError->get<bool>()) || (subtype && subtype->starts_with("error")))
        return {AgentEvent::error(errorMessage(line)), turnComplete};
    return {turnComplete};
}

} // namespace

std::vector<AgentEvent> events(const std::string& line)
{
    const json parsed = json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return {};
    const auto type = json_members::text(parsed, "type");
    if (type == "system") {
        const auto sessionID = json_members::text(parsed, "session_id");
        if (json_members::text(parsed, "subtype") == "init" && sessionID)
            return {AgentEvent::sessionStarted(*sessionID, json_members::text(parsed, "model"))};
        return {};
    }
    if (type == "assistant")
        return assistantEvents(parsed);
    if (type == "result")
        return resultEvents(parsed);
    return {};
}

std::string summarize(const std::string& name, const json& input)
{
    if (auto description = json_members::text(input, "description"); description && !description->empty())
        return *description;
    for (const char* key : {"file_path", "notebook_path", "command", "pattern", "url", "query", "prompt"})
        if (auto value = json_members::text(input, key))
            return *value;
    return name;
}

std::string errorMessage(const json& result)
{
    if (const json* errors = member(result, "errors"); errors && errors->is_array() && !errors->empty()) {
        std::vector<std::string> texts;
        for (const auto& error : *errors)
            if (error.is_string())
                texts.push_back(error.get<std::string>());
        if (texts.size() == errors->size()) {
            std::string joined = texts.front();
            for (std::size_t i = 1; i < texts.size(); ++i)
                joined += "\n" + texts[i];
            return joined;
        }
    }
    if (auto text = json_members::text(result, "result"); text && !text->empty())
        return *text;
    if (auto subtype = json_members::text(result, "subtype")) {
        if (*subtype == "error_max_turns")
            return "The agent hit its turn limit before finishing.";
        if (*subtype == "error_during_execution")
            return "The agent stopped before finishing (it was interrupted or crashed).";
        return *subtype;
    }
    return "The agent reported an error.";
}

} // namespace ClaudeStreamParser

} // namespace zoetra
