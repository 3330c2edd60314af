#pragma once

#include "kit/core/agents/AgentEvent.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// A command-line program the user describes as their coding agent.
struct CustomAgentConfig {
    /// The format of the program's standard output.
    enum class OutputFormat { text, claudeStreamJSON, codexJSON, openCodeJSON };

    static constexpr std::array<OutputFormat, 4> allOutputFormats = {
        OutputFormat::text, OutputFormat::claudeStreamJSON, OutputFormat::codexJSON, OutputFormat::openCodeJSON};
    /// "text", "claude-stream-json", "codex-json", "opencode-json".
    static std::string_view rawValue(OutputFormat format);
    static std::optional<OutputFormat> outputFormat(std::string_view rawValue);

    std::string name;
    /// A path (a leading "~" allowed) or a bare program name.
    std::string executable;
    /// The argument template, with {prompt} and {project} placeholders.
    std::string arguments;
    OutputFormat output = OutputFormat::text;
    bool promptOnStdin = true;

    /// The arguments of one turn: the template split at spaces (quotes group,
    /// no escapes, empty pieces dropped), then {prompt} and {project} replaced
    /// in one pass, so that placeholder text inside the prompt stays as written.
    std::vector<std::string> argumentsFor(const std::string& prompt, const std::string& project) const;

    /// The JSON form: all five members.
    std::string toJSON() const;
    /// None unless all five members are there with their types and a known format.
    static std::optional<CustomAgentConfig> fromJSON(std::string_view text);

    bool operator==(const CustomAgentConfig&) const = default;
};

/// The "text" output format: every non-empty line is one piece of reply text.
std::vector<AgentEvent> plainTextEvents(const std::string& line);

} // namespace zoetra
