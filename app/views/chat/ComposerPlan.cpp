#include "app/views/chat/ComposerPlan.hpp"

#include "kit/core/documents/LayerTypes.hpp"
#include "kit/core/text/TextTrimming.hpp"

namespace zoetra::composerPlan {

bool canSend(bool scopeBusy, bool agentInstalled, std::string_view draft)
{
    return !scopeBusy && agentInstalled && !trimmingWhitespace(draft).empty();
}

std::string placeholder(const std::optional<std::string>& selectedLayerName)
{
    if (selectedLayerName)
        return "What should change about " + *selectedLayerName + "?";
    return "What should change?";
}

bool showsChip(ChatScope scope, bool layerSelected) { return scope == ChatScope::scene && layerSelected; }

std::string chipSymbol(std::string_view layerType)
{
    const BuiltInLayerType* builtIn = builtInLayerType(layerType);
    return std::string(builtIn ? builtIn->symbol : componentSymbol);
}

} // namespace zoetra::composerPlan
