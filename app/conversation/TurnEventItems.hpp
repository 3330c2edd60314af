#pragma once

#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/chat/ChatItem.hpp"

#include <optional>
#include <string>

namespace zoetra {

/// The chat item an agent event adds to its turn's log: a text event is an
/// assistant item, a tool use a tool item, a completion with a duration or a
/// cost a status item, an error an error item. A conversation id, a changed
/// file and an empty completion add nothing.
std::optional<ChatItem> chatItemFor(const AgentEvent& event);

/// "Name · detail": the detail is the file name of an absolute path, else the summary as it is.
std::string toolStepText(const std::string& name, const std::string& summary);

/// "13s · $0.05": whole seconds (halves away from zero) and the cost in cents,
/// each when given; none when neither is.
std::optional<std::string> completionText(std::optional<long long> durationMs, std::optional<double> costUSD);

} // namespace zoetra
