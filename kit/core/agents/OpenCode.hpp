#pragma once

#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/agents/AgentMessage.hpp"
#include "kit/core/agents/AgentModel.hpp"
#include "kit/core/agents/CLITurn.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The command line of OpenCode (`opencode run`) turns.
namespace OpenCodeCommandLine {

/// JSON output, the session and model when given, then the prompt as the last
/// argument. The prompt follows "--", so that a message beginning with a dash
/// is never read as an option.
CLITurn turn(const AgentMessage& message, const std::optional<std::string>& sessionID,
             const std::optional<std::string>& model);

/// The environment that runs OpenCode without any tool: every permission
/// denied, and its configuration read from `configFolder` (which starts empty)
/// instead of the user's, so that no allow rule or MCP server of theirs applies.
std::map<std::string, std::string> toolFreeEnvironment(const std::filesystem::path& configFolder);

/// Changes `environment` so that an OpenCode run in `project` loads nothing of
/// the project folder's own configuration (its opencode.json with MCP servers,
/// commands and providers; the plugins, tools, commands and agents of its
/// `.opencode/` folder), which OpenCode would load and start at every turn.
/// OpenCode then reads no instructions of the project either, so the
/// project's AGENTS.md is added to the instructions of the configuration
/// given in the environment (OPENCODE_CONFIG_CONTENT, kept otherwise; left
/// as it is when it is no JSON object).
void excludeProjectConfiguration(std::map<std::string, std::string>& environment, const std::filesystem::path& project);

} // namespace OpenCodeCommandLine

/// OpenCode's `run --format json` output. Keeps state for one session: whether
/// the session id was reported, and the cost summed over the steps of a turn.
class OpenCodeStreamParser {
public:
    std::vector<AgentEvent> events(const std::string& line);

private:
    bool reportedSession_ = false;
    double cost_ = 0;
};

/// The lines of `opencode models` that name a model ("provider/model").
std::vector<AgentModel> parseOpenCodeModels(const std::string& text);

} // namespace zoetra
