#pragma once

#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/agents/AgentMessage.hpp"
#include "kit/core/agents/AgentModel.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/CLITurn.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The command line of Codex (`codex exec`) turns.
namespace CodexCommandLine {

/// "-m" and the model; "-c" and the quoted reasoning effort.
std::vector<std::string> modelArguments(const AgentModelChoice& choice);

/// The workspace sandbox, the tool server (its token read from
/// `toolTokenVariable`, its tools run without asking), and network access
/// when the pre-approved patterns need it.
std::vector<std::string> configArguments(const AgentTooling& tooling);

/// Without the user's configuration (its MCP servers and sandbox settings), in
/// the read-only sandbox, with the shell, web search, browser, computer, apps and
/// plugins switched off. Features are switched off through "-c" so that a name
/// an older Codex doesn't know is ignored rather than refused.
std::vector<std::string> toolFreeArguments();

/// One turn: JSON events, the project folder, the session's extra arguments,
/// "resume" and the thread id once the session has had a turn, the prompt on
/// standard input. Nothing here keeps out the project folder's own `.codex/`
/// configuration, hooks and rules: Codex itself loads them only for a folder
/// the person has trusted in Codex, and a project marked untrusted on the
/// command line would lose its AGENTS.md as well.
CLITurn turn(const AgentMessage& message, const std::filesystem::path& project,
             const std::vector<std::string>& sessionArguments, const std::optional<std::string>& sessionID,
             bool hasTurns);

/// `text` as a TOML basic string, quotes included.
std::string tomlString(std::string_view text);

} // namespace CodexCommandLine

/// Codex's `exec --json` output, one line at a time.
namespace CodexStreamParser {
std::vector<AgentEvent> events(const std::string& line);

/// The message of a notice that Codex is retrying ("Reconnecting…"), or none
/// when the line is something else. Such a notice ends nothing: Codex carries
/// on, and the notice matters only if the turn then ends without a result.
std::optional<std::string> retryNotice(const std::string& line);
}

/// Codex's model catalogue (models_cache.json or `codex debug models`).
/// None when the bytes are not a catalogue.
std::optional<std::vector<AgentModel>> parseCodexCatalog(std::string_view bytes);

} // namespace zoetra
