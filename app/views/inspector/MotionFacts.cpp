/*
 * Works out when a layer shows within its scene and how times, beats and missing motion settings
 * are worded. The functions keep no state, so a result depends on the arguments alone.
 */
#include "app/views/inspector/MotionFacts.hpp"

#include "kit/core/documents/LayerTypes.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/timing/BeatGrid.hpp"

#include <algorithm>
namespace zoetra::motionFacts {

Span onScreen(const ResolvedScene::Layer& layer, double sceneDuration)
{
    // With in at -0.5, out at 5 and a scene of 4 s this gives 0 to 4.
    return {std::max(layer.in, 0.0), std::min(layer.out, sceneDuration)};
}

std::optional<int> beatAt(double t, const std::vector<double>& beats)
{
    // beatNear gives a zero-based index, so index 2 becomes beat 3.
    if (const std::optional<std::size_t> beat = beatNear(beats, t))
        return static_cast<int>(*beat) + 1;
    return std::nullopt;
}

std::optional<std::string> nextScene(const std::vector<ResolvedScene>& scenes, const std::string& sceneId)
{
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const ResolvedScene& s) { return s.sceneId == sceneId; });
    // The test for end() comes first, since stepping past it for an unknown id would be undefined.
    if (scene == scenes.end() || std::next(scene) == scenes.end())
        return std::nullopt;
    return std::next(scene)->sceneId;
}

std::string secondsText(double seconds) { return numbers::fixed(seconds, 2) + "s"; }

std::string spanText(const Span& span)
{
    return numbers::fixed(span.start, 2) + "\u2013" + numbers::fixed(span.end, 2) + "s";
}

std::string sceneMotionLine(double sceneDuration) { return "Scene motion \u00B7 " + secondsText(sceneDuration); }

std::string beatText(int beat) { return "beat " + numbers::integer(beat); }

std::string_view withoutMotionText(std::string_view layerType)
{
    // An empty type counts as built-in, so a blank layer gets the first text.
    const bool builtIn = layerType.empty() || builtInLayerType(layerType);
    return builtIn ? "This layer doesn't move yet. Ask the agent to animate it \u2014 it turns it into a layer with its "
                     "own motion settings."
                   : "This layer has no motion settings to tweak. Ask the agent for changes.";
}

} // namespace zoetra::motionFacts
