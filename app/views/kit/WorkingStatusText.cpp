#include "app/views/kit/WorkingStatusText.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>

namespace zoetra::workingStatusText {
namespace {

std::string statusTitle(const Facts& facts)
{
    if (facts.workingLayerID) {
        const auto layer = std::find_if(facts.layers.begin(), facts.layers.end(),
                                        [&](const auto& candidate) { return candidate.first == *facts.workingLayerID; });
        if (layer != facts.layers.end())
            return "Working on " + layer->second;
    }
    if (facts.scopeKey == "project")
        return facts.generationPhaseTitle.value_or("Working on the video");
    return "Working on this scene";
}

} // namespace

Shown shown(const Facts& facts)
{
    Shown result{statusTitle(facts), facts.latestStep.value_or("Thinking\xE2\x80\xA6"), std::nullopt, std::nullopt};
    if (facts.stepCount > 0) {
        result.badge = numbers::integer(facts.stepCount);
        result.badgeTooltip = numbers::counted(facts.stepCount, "step", "steps") + " so far";
    }
    return result;
}

} // namespace zoetra::workingStatusText
