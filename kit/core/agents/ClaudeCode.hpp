#pragma once

#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/agents/AgentMessage.hpp"
#include "kit/core/agents/AgentModel.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/CLITurn.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The environment variable through which the tool server's bearer token
/// reaches an agent: the agent's configuration names the variable, so the
/// token never appears on a command line that other users can read.
inline constexpr const char* toolTokenVariable = "ZOETRA_TOOL_TOKEN";

/// The command line of Claude Code (`claude`) turns.
namespace ClaudeCodeCommandLine {

/// The reasoning efforts Claude Code accepts, in order.
const std::vector<std::string>& efforts();

/// The fixed model list.
std::vector<AgentModel> models();

/// "--model" and "--effort" pairs for what the choice holds.
std::vector<std::string> modelArguments(const AgentModelChoice& choice);

/// The tool server as an MCP configuration (its token referenced through
/// `toolTokenVariable`), the pre-approved tools, and the approval tool.
std::vector<std::string> toolingArguments(const AgentTooling& tooling);

/// No built-in tools (and, with `projectArguments`, no MCP servers but those
/// given on the command line).
std::vector<std::string> toolFreeArguments();

/// Nothing of the project folder's own Claude Code configuration: the
/// settings of the user's own files only (not the project's
/// `.claude/settings.json` or `.claude/settings.local.json`, whose hooks,
/// `env`, `apiKeyHelper`, permissions and plugins would run or take effect
/// at every turn) and no MCP servers but those on the command line (not the
/// project's `.mcp.json`). The project folder is named again as a folder of
/// notes, so that its CLAUDE.md still reaches the agent (see `projectEnvironment`).
std::vector<std::string> projectArguments(const std::filesystem::path& project);

/// The variable that has Claude Code read the CLAUDE.md of the folders named
/// by `projectArguments`, which it otherwise reads only with the project's settings.
std::map<std::string, std::string> projectEnvironment();

/// The variables a session with `tooling` adds to the agent's environment.
std::map<std::string, std::string> toolingEnvironment(const AgentTooling& tooling);

/// One turn: print mode with streaming JSON, the conversation created under
/// `sessionID` on the first turn and resumed after; the context as an addition
/// to the system prompt; the message on standard input.
CLITurn turn(const AgentMessage& message, const std::string& sessionID, bool hasTurns,
             const std::vector<std::string>& sessionArguments);

} // namespace ClaudeCodeCommandLine

/// Claude Code's stream-json output, one line at a time. Keeps state for one
/// session: Claude Code reports the cost of the whole conversation so far at
/// the end of every turn, so the parser keeps that total to report each turn's
/// own cost.
class ClaudeStreamParser {
public:
    /// `resuming`: the session continues a conversation whose total cost is
    /// not known, so its first turn reports no cost.
    explicit ClaudeStreamParser(bool resuming = false);

    std::vector<AgentEvent> events(const std::string& line);

    /// A short description of one tool use.
    static std::string summarize(const std::string& name, const JSONValue& input);

    /// The message of a failed result line.
    static std::string errorMessage(const JSONValue& result);

private:
    std::vector<AgentEvent> resultEvents(const JSONValue& line);

    /// The conversation's cost at the end of the last turn, when known.
    std::optional<double> totalCost_;
};

} // namespace zoetra
