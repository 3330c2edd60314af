/*
 * Builds the `codex exec` command line for a turn, translates its JSON lines into agent events,
 * and reads its model catalogue. Settings travel as "-c" pairs whose values are TOML, so the text
 * put into them is quoted through `tomlString`; the resulting lists can be joined into the session
 * arguments of `turn`. The stream functions keep no state between lines: `events` skips retry
 * notices, and `retryNotice` reads the same line for a caller that wants to remember them. Tool
 * steps are reported under Claude Code's tool names, so both agents' steps look alike.
 */
#include "kit/core/agents/Codex.hpp"

#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/ClaudeCode.hpp"

#include "kit/core/agents/JsonMembers.hpp"
#include "kit/core/text/PercentEncoding.hpp"

namespace zoetra {

using json_members::isListOfObjects;

namespace {

// TOML allows an unquoted key only from ASCII letters, digits, '_' and '-', and never an empty
// one. The ranges are spelled out so that the locale has no say.
bool isBareKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

/// The URL with every character outside the URL syntax percent-encoded, so that
/// nothing in it (a scene id in the scope, say) can leave the quoted value.
std::string urlForConfiguration(std::string_view url)
{
    // '%' is among the characters kept, so an escape already in the URL isn't encoded twice: "%20"
    // stays "%20", while a double quote becomes "%22".
    return percentEncoded(url, ":/?#[]@!$&'()*+,;=%");
}

} // namespace

namespace CodexCommandLine {

std::string tomlString(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result = "\"";
    // Bytes are read as unsigned, since with a signed char the bytes of a UTF-8 sequence would be
    // negative and fall under the control-character test. They are copied unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            result += "\\u00";
            result += hex[c >> 4];
            result += hex[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result + "\"";
}

std::vector<std::string> modelArguments(const AgentModelChoice& choice)
{
    std::vector<std::string> arguments;
    if (choice.model)
        arguments.insert(arguments.end(), {"-m", *choice.model});
    // Codex parses the value as TOML, so "high" is passed as model_reasoning_effort="high", with
    // its quotes.
    if (choice.effort)
        arguments.insert(arguments.end(), {"-c", "model_reasoning_effort=" + tomlString(*choice.effort)});
    return arguments;
}

std::vector<std::string> configArguments(const AgentTooling& tooling)
{
    // Dots separate the parts of a TOML key. A server called "my.tools" is quoted, giving
    // mcp_servers."my.tools", because unquoted it would name a table "tools" inside "my".
    const std::string server =
        "mcp_servers." + (isBareKey(tooling.serverName) ? tooling.serverName : tomlString(tooling.serverName));
    std::vector<std::string> arguments = {
        "--sandbox", "workspace-write",
        "-c", server + ".url=" + tomlString(urlForConfiguration(tooling.mcpURL)),
        "-c", server + ".bearer_token_env_var=" + tomlString(toolTokenVariable),
        // The editor's own tools run without asking: `codex exec` cannot ask,
        // and refuses every tool call that would need an answer.
        "-c", server + ".default_tools_approval_mode=\"approve\"",
    };
    // The workspace-write sandbox blocks network access by default, so a pre-approved web fetch or
    // shell pattern needs this switch as well.
    if (tooling.allowsNetwork())
        arguments.insert(arguments.end(), {"-c", "sandbox_workspace_write.network_access=true"});
    return arguments;
}

std::vector<std::string> toolFreeArguments()
{
    std::vector<std::string> arguments = {"--ignore-user-config", "--sandbox", "read-only", "-c", "web_search=\"disabled\""};
    for (const char* feature : {"shell_tool", "browser_use", "in_app_browser", "computer_use", "apps", "plugins"})
        arguments.insert(arguments.end(), {"-c", std::string("features.") + feature + "=false"});
    return arguments;
}

CLITurn turn(const AgentMessage& message, const std::filesystem::path& project,
             const std::vector<std::string>& sessionArguments, const std::optional<std::string>& sessionID,
             bool hasTurns)
{
    std::vector<std::string> arguments = {"exec", "--json", "--skip-git-repo-check", "-C", project.string()};
    // Session arguments are options of `exec`, so they go before the "resume" subcommand.
    arguments.insert(arguments.end(), sessionArguments.begin(), sessionArguments.end());
    // Resuming needs both a past turn and a known thread id; without the id the turn starts a new
    // thread.
    if (hasTurns && sessionID)
        arguments.insert(arguments.end(), {"resume", *sessionID});
    // The dash has Codex read its prompt from standard input, where the text returned below goes.
    // It stays last, as the prompt's position requires.
    arguments.push_back("-");
    return {std::move(arguments), promptWithContext(message)};
}

} // namespace CodexCommandLine

namespace CodexStreamParser {
namespace {

// Prefers the message nested in an "error" object, then one on the line itself, then a fixed
// sentence.
std::string failureMessage(const JSONValue& line)
{
    if (const JSONValue* error = line.find("error"); error && error->isObject())
        if (auto message = json_members::text(*error, "message"))
            return *message;
    return json_members::text(line, "message").value_or("Codex reported an error.");
}

/// The text of a shell word written between `quote`s: within double quotes a
/// backslash escapes a double quote, a backslash, `$` and a backquote; a
/// single-quoted word holds a quote as `'\''` (close, escaped quote, reopen).
std::string unquoted(std::string_view text, char quote)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The text it'\''s becomes it's: the four characters '\'' give one quote, with three
        // skipped here and the fourth by the loop's own step.
        if (quote == '\'' && text.substr(i).starts_with("'\\''")) {
            result += '\'';
            i += 3;
        } else if (quote == '"' && text[i] == '\\' && i + 1 < text.size()
                   && std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
            // Stepping past the backslash before copying keeps an escaped backslash from starting
            // another escape. A backslash before any other character, or at the very end, is
            // copied as it is.
            result += text[++i];
        } else {
            result += text[i];
        }
    }
    return result;
}

/// Codex runs each command through a shell (`/bin/bash -lc "cat a.json"`);
/// the step names the command itself, not the shell around it.
std::string shownCommand(std::string_view command)
{
    // In /bin/bash -lc "cat a.json" the space is at 9 and the last slash of the program at 4,
    // which leaves "bash" as the shell and "cat a.json" as the command shown.
    const std::size_t space = command.find(' ');
    const std::string_view program = command.substr(0, space);
    const std::size_t slash = program.rfind('/');
    // Only a shell given by path is unwrapped; a command of one word, or a program without a
    // slash, is shown whole.
    if (space == std::string_view::npos || slash == std::string_view::npos)
        return std::string(command);
    const std::string_view shell = program.substr(slash + 1);
    if (shell != "bash" && shell != "sh" && shell != "zsh")
        return std::string(command);
    std::string_view rest = command.substr(space + 1);
    for (const std::string_view flag : {"-lc ", "-c "}) {
        if (!rest.starts_with(flag))
            continue;
        rest.remove_prefix(flag.size());
        // The size test keeps a lone quote from serving as both its opening and its closing mark.
        // Text without a matching pair is returned as written.
        if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
            return unquoted(rest.substr(1, rest.size() - 2), rest.front());
        return std::string(rest);
    }
    return std::string(command);
}

// Commands, tool calls and searches are reported as they start, so a step shows while it is still
// running. `itemCompleted` ignores these kinds, or each would appear twice.
std::vector<AgentEvent> itemStarted(const JSONValue& item, const std::string& itemType)
{
    if (itemType == "command_execution")
        return {AgentEvent::toolUse("Bash", shownCommand(json_members::text(item, "command").value_or("command")))};
    if (itemType == "mcp_tool_call") {
        const std::string tool = json_members::text(item, "tool").value_or("tool");
        return {AgentEvent::toolUse("mcp__zoetra__" + tool, tool)};
    }
    if (itemType == "web_search")
        return {AgentEvent::toolUse("WebSearch", json_members::text(item, "query").value_or(""))};
    return {};
}

// Replies and file changes are reported only on completion, when the text is whole and the paths
// are listed.
std::vector<AgentEvent> itemCompleted(const JSONValue& item, const std::string& itemType)
{
    if (itemType == "agent_message") {
        if (auto text = json_members::text(item, "text"))
            return {AgentEvent::text(*text)};
        return {};
    }
    if (itemType != "file_change")
        return {};
    std::vector<std::string> paths;
    const JSONValue* changes = item.find("changes");
    if (isListOfObjects(changes))
        for (const auto& change : changes->asArray())
            if (auto path = json_members::text(change, "path"))
                paths.push_back(*path);
    // One step stands for the whole change, however many files it touches. Changes to a.json and
    // b.json give an Edit step named "a.json" followed by two file events; with no readable path
    // the step is named "files".
    std::vector<AgentEvent> events = {AgentEvent::toolUse("Edit", paths.empty() ? "files" : paths.front())};
    for (const auto& path : paths)
        events.push_back(AgentEvent::fileChanged(path));
    return events;
}

// Codex reports a retry with the same "error" type as a real failure, so the start of the message
// is what tells them apart.
bool isRetryNotice(const JSONValue& line, const std::string& type)
{
    return type == "error" && json_members::text(line, "message").value_or("").starts_with("Reconnecting");
}

} // namespace

std::optional<std::string> retryNotice(const std::string& line)
{
    const auto decoded = json_members::decodedObject(line);
    if (!decoded)
        return std::nullopt;
    const auto type = json_members::text(*decoded, "type");
    if (!type || !isRetryNotice(*decoded, *type))
        return std::nullopt;
    return json_members::text(*decoded, "message");
}

std::vector<AgentEvent> events(const std::string& line)
{
    const auto decoded = json_members::decodedObject(line);
    if (!decoded)
        return {};
    const JSONValue& parsed = *decoded;
    const auto type = json_members::text(parsed, "type");
    if (!type)
        return {};
    if (*type == "thread.started") {
        if (auto thread = json_members::text(parsed, "thread_id"))
            return {AgentEvent::sessionStarted(*thread)};
        return {};
    }
    if (*type == "turn.completed")
        return {AgentEvent::turnComplete()};
    // This test has to come before the failure branch, which would otherwise report an error and
    // end a turn that Codex is still working on.
    if (isRetryNotice(parsed, *type))
        return {};
    // A failure also completes the turn, so a listener waiting for the completion isn't left
    // waiting when no "turn.completed" line comes.
    if (*type == "turn.failed" || *type == "error")
        return {AgentEvent::error(failureMessage(parsed)), AgentEvent::turnComplete()};
    if (*type != "item.started" && *type != "item.completed")
        return {};
    const JSONValue* item = parsed.find("item");
    if (!item || !item->isObject())
        return {};
    // Older versions named the item's kind "item_type".
    auto itemType = json_members::text(*item, "type");
    if (!itemType)
        itemType = json_members::text(*item, "item_type");
    if (!itemType)
        return {};
    return *type == "item.started" ? itemStarted(*item, *itemType) : itemCompleted(*item, *itemType);
}

} // namespace CodexStreamParser

// Unreadable bytes or a missing model list give none, whereas a catalogue whose entries are all
// skipped gives an empty list, so callers can tell the two apart.
std::optional<std::vector<AgentModel>> parseCodexCatalog(std::string_view bytes)
{
    const auto parsed = json_members::decodedObject(bytes);
    const JSONValue* entries = parsed ? parsed->find("models") : nullptr;
    if (!isListOfObjects(entries))
        return std::nullopt;
    std::vector<AgentModel> models;
    for (const auto& entry : entries->asArray()) {
        const auto slug = json_members::text(entry, "slug");
        // An entry without a slug has no identifier to pass to "-m", and a hidden one isn't meant
        // for the user's choice; each is skipped without failing the rest.
        if (!slug || json_members::text(entry, "visibility") == "hide")
            continue;
        AgentModel model{*slug, json_members::text(entry, "display_name").value_or(*slug), json_members::text(entry, "description"),
                         std::nullopt, {}};
        // A missing or malformed list of levels keeps the model and leaves its efforts empty.
        if (const JSONValue* levels = entry.find("supported_reasoning_levels"); isListOfObjects(levels))
            for (const auto& level : levels->asArray())
                if (auto effort = json_members::text(level, "effort"))
                    model.efforts.push_back(*effort);
        models.push_back(std::move(model));
    }
    return models;
}

} // namespace zoetra
