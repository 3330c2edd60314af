/*
 * Builds the `claude` command line for a turn and translates the JSON lines it prints into agent
 * events. The model, project, tooling and tool-free helpers yield argument lists that can be
 * joined into the session arguments of `turn`, and the environment maps belong with the lists they
 * serve, since those rely on the variables set there. On the way back,
 * `ClaudeStreamParser::events` sorts each line by its type. Assistant lines are read without any
 * state, but result lines update a running cost, so one parser must see a conversation's lines in
 * order.
 */
#include "kit/core/agents/ClaudeCode.hpp"

#include "kit/core/agents/JsonMembers.hpp"

namespace zoetra {

using json_members::isListOfObjects;

namespace ClaudeCodeCommandLine {

// The list is a function-local static, so the returned reference stays valid after the call and
// `models` can copy from it.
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
    return {"--tools", ""};
}

std::vector<std::string> projectArguments(const std::filesystem::path& project)
{
    // "--add-dir" takes every word up to the next option: the folder is followed by one.
    return {"--strict-mcp-config", "--add-dir", project.string(), "--setting-sources", "user"};
}

std::map<std::string, std::string> projectEnvironment()
{
    return {{"CLAUDE_CODE_ADDITIONAL_DIRECTORIES_CLAUDE_MD", "1"}};
}

std::vector<std::string> toolingArguments(const AgentTooling& tooling)
{
    // The header holds the literal text "Bearer ${ZOETRA_TOOL_TOKEN}", which Claude Code expands
    // from its environment. The process therefore also needs `toolingEnvironment`, or the server
    // receives no usable token.
    const JSONValue server = JSONValue::object({
        {"headers", JSONValue::object({{"Authorization", std::string("Bearer ${") + toolTokenVariable + "}"}})},
        {"type", "http"},
        {"url", tooling.mcpURL},
    });
    const std::string configuration =
        JSONValue::object({{"mcpServers", JSONValue::object({{tooling.serverName, server}})}}).encoded();
    // All patterns travel as one comma-separated argument. With server "zoetra" and command "./z"
    // it starts as "mcp__zoetra,Bash(./z:*)": every tool of that server, and the command with
    // whatever arguments follow it.
    std::string allowed = "mcp__" + tooling.serverName + ",Bash(" + tooling.cliPath + ":*)";
    for (const auto& pattern : tooling.extraAllowedTools)
        allowed += "," + pattern;

    std::vector<std::string> arguments = {"--mcp-config", configuration, "--allowedTools", allowed};
    // Claude Code addresses an MCP tool as mcp__server__tool, so a tool "approve" on server
    // "zoetra" is passed as "mcp__zoetra__approve".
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
    // The same id serves both cases: "--session-id" creates the conversation under it, "--resume"
    // continues it. `hasTurns` must therefore be false until the conversation exists.
    std::vector<std::string> arguments = {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode",
                                          "acceptEdits", hasTurns ? "--resume" : "--session-id", sessionID};
    if (message.context)
        arguments.insert(arguments.end(), {"--append-system-prompt", *message.context});
    // A resumed conversation otherwise replays the system prompt recorded on its
    // first turn and drops this turn's context.
    arguments.insert(arguments.end(), {"--system-prompt-snapshot", "off"});
    arguments.insert(arguments.end(), sessionArguments.begin(), sessionArguments.end());
    // The message goes to standard input and not into the arguments, so a text that begins with a
    // dash can't be taken for an option.
    return {std::move(arguments), message.text};
}

} // namespace ClaudeCodeCommandLine

namespace {

bool isEditingTool(const std::string& name)
{
    return name == "Edit" || name == "Write" || name == "MultiEdit" || name == "NotebookEdit";
}

// One content block gives no event, one, or two: an editing tool yields its use and then the file
// it names. Both come from the request to run the tool, not from its result. Kinds other than text
// and tool_use are dropped.
std::vector<AgentEvent> blockEvents(const JSONValue& block)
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
    const JSONValue* inputMember = block.find("input");
    // A missing or malformed input becomes an empty object, so the lookups below find nothing and
    // the summary falls back to the tool's name.
    const JSONValue input = inputMember && inputMember->isObject() ? *inputMember : JSONValue::object({});
    std::vector<AgentEvent> events = {AgentEvent::toolUse(name, ClaudeStreamParser::summarize(name, input))};
    if (isEditingTool(name)) {
        // Notebook edits name their file under "notebook_path"; that key is tried only when
        // "file_path" is absent.
        const JSONValue* path = input.find("file_path");
        if (!path)
            path = input.find("notebook_path");
        if (path && path->isString())
            events.push_back(AgentEvent::fileChanged(path->asString()));
    }
    return events;
}

/// Claude Code writes a failed request to the model service as a reply of its
/// own ("API Error: 500 ..."), marked as such; the turn's result repeats it.
bool isServiceError(const JSONValue& line)
{
    const JSONValue* marked = line.find("is_api_error_message");
    return (marked && marked->boolValue() == true) || json_members::text(line, "error");
}

std::vector<AgentEvent> assistantEvents(const JSONValue& line)
{
    const JSONValue* message = line.find("message");
    const JSONValue* content = message ? message->find("content") : nullptr;
    std::vector<AgentEvent> events;
    if (!isListOfObjects(content))
        return events;
    for (const auto& block : content->asArray())
        for (auto& event : blockEvents(block))
            events.push_back(std::move(event));
    // Only text events turn into errors here; tool uses and file changes from the same line stay
    // as they are, in their order.
    if (isServiceError(line)) {
        for (AgentEvent& event : events)
            if (const auto* text = event.as<AgentEvent::Text>())
                event = AgentEvent::error(text->text);
    }
    return events;
}

/// Claude Code lists its own internal diagnostics among a result's errors
/// ("[ede_diagnostic] result_type=user …"): words for its developers, not the user.
bool isDiagnostic(std::string_view error)
{
    // For "[ede_diagnostic] result_type=user" the bracket closes at index 15 and the part before
    // it, "[ede_diagnostic", ends with the suffix. An error such as "[network] timed out" is kept.
    if (!error.starts_with('['))
        return false;
    const std::size_t close = error.find(']');
    return close != std::string_view::npos && error.substr(0, close).ends_with("_diagnostic");
}

} // namespace

// A new conversation starts from a known cost of zero, so its first total counts in full. A
// resumed one leaves the total unset, and its first result only sets the baseline.
ClaudeStreamParser::ClaudeStreamParser(bool resuming)
{
    if (!resuming)
        totalCost_ = 0;
}

// Reports the turn's cost as the difference between two running totals. In a new conversation,
// totals of 0.10 and then 0.25 give costs of 0.10 and 0.15; in a resumed one, a first total of
// 0.40 gives no cost and a following 0.45 gives 0.05.
std::vector<AgentEvent> ClaudeStreamParser::resultEvents(const JSONValue& line)
{
    const std::optional<double> total = json_members::number(line, "total_cost_usd");
    std::optional<double> cost;
    // A total that has not grown gives no cost, never a zero or negative one.
    if (total && totalCost_ && *total > *totalCost_)
        cost = *total - *totalCost_;
    // The baseline moves even when no cost was reported, or later turns would be charged for this
    // one. A line without a total leaves it alone.
    if (total)
        totalCost_ = total;
    const auto turnComplete = AgentEvent::turnComplete(json_members::integer(line, "duration_ms"), cost);
    const JSONValue* isError = line.find("is_error");
    const auto subtype = json_members::text(line, "subtype");
    // Either sign marks a failure. The error comes before the completion, so a listener has the
    // reason by the time the turn ends.
    if ((isError && isError->boolValue() == true) || (subtype && subtype->starts_with("error")))
        return {AgentEvent::error(errorMessage(line)), turnComplete};
    return {turnComplete};
}

std::vector<AgentEvent> ClaudeStreamParser::events(const std::string& line)
{
    const auto decoded = json_members::decodedObject(line);
    if (!decoded)
        return {};
    const JSONValue& parsed = *decoded;
    const auto type = json_members::text(parsed, "type");
    if (type == "system") {
        const auto sessionID = json_members::text(parsed, "session_id");
        // Other system lines, and an init line without a session id, yield nothing.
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

// Prefers the tool's own description, then the first of the listed keys that holds text, then the
// tool's name. A command "ls" described as "List files" shows the description; without one it
// shows "ls". The key order matters: a search with both a pattern and a prompt shows the pattern.
std::string ClaudeStreamParser::summarize(const std::string& name, const JSONValue& input)
{
    if (auto description = json_members::text(input, "description"); description && !description->empty())
        return *description;
    for (const char* key : {"file_path", "notebook_path", "command", "pattern", "url", "query", "prompt"})
        if (auto value = json_members::text(input, key))
            return *value;
    return name;
}

// Tries the errors list, the result text and the subtype in that order, ending with a fixed
// sentence, so the message is not left to depend on one member being present.
std::string ClaudeStreamParser::errorMessage(const JSONValue& result)
{
    if (const JSONValue* errors = result.find("errors"); errors && errors->isArray() && !errors->asArray().empty()) {
        std::vector<std::string> texts;
        bool allTexts = true;
        for (const auto& error : errors->asArray()) {
            // A single entry that isn't a string discards the whole list, while diagnostics are
            // merely left out. If diagnostics are all it holds, `texts` stays empty and the result
            // text is tried next.
            allTexts = allTexts && error.isString();
            if (error.isString() && !isDiagnostic(error.asString()))
                texts.push_back(error.asString());
        }
        if (allTexts && !texts.empty()) {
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

} // namespace zoetra
