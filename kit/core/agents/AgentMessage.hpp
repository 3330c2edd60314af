#pragma once

#include <optional>
#include <string>

namespace zoetra {

/// What the user (or the system, for a composed prompt) sends an agent in one turn.
struct AgentMessage {
    std::string text;
    /// What the user is looking at in the editor, for this turn only.
    std::optional<std::string> context;

    bool operator==(const AgentMessage&) const = default;
};

/// The single-prompt form for agents without a separate context channel: the
/// text alone, or the context between editor-context markers, an empty line,
/// then the text.
std::string promptWithContext(const AgentMessage& message);

} // namespace zoetra
