#pragma once

#include "app/model/ViewSelection.hpp"

#include <optional>
#include <string>
#include <string_view>

// The composer's decisions: when "Send" is enabled, the placeholder, and the
// layer chip's presence and symbol.
namespace zoetra::composerPlan {

/// Enabled while the scope on screen runs no turn, an agent is installed and
/// the draft holds more than white space and line breaks.
bool canSend(bool scopeBusy, bool agentInstalled, std::string_view draft);

/// "What should change about <layer>?" while a layer is selected, in either
/// scope; else "What should change?".
std::string placeholder(const std::optional<std::string>& selectedLayerName);

/// The chip names the selected layer in the scene scope only.
bool showsChip(ChatScope scope, bool layerSelected);

/// The chip's symbol for a layer type: "textformat", "photo",
/// "square.on.circle" for the three built-in types; "sparkles" otherwise.
std::string chipSymbol(std::string_view layerType);

} // namespace zoetra::composerPlan
