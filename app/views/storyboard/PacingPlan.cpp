#include "app/views/storyboard/PacingPlan.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::pacingPlan {

Layout layout(double target, double total, const std::vector<ResolvedScene>& scenes, double barWidth)
{
    Layout result;
    const double larger = std::max(target, total);
    result.scale = larger <= 1 ? 1 : larger;

    double x = 0;
    for (std::size_t at = 0; at < scenes.size(); ++at) {
        const ResolvedScene& scene = scenes[at];
        // Each scene adds only what does not overlap the scene before it; the
        // two points taken off make room for the gap after it.
        const double overlap = scene.transitionIn ? scene.transitionIn->duration : 0;
        const double width =
            std::max((scene.duration - overlap) / result.scale * barWidth - segmentGap, minimumSegment);
        result.segments.push_back({scene.sceneId, x, width, at % 2 == 0 ? 0.85 : 0.55});
        x += width + segmentGap;
    }

    if (target > 0) {
        result.markerX = target / result.scale * barWidth - markerWidth / 2;
        result.targetText = "\u00B7 target " + numbers::integer(static_cast<long long>(std::trunc(target))) + "s";
    }
    result.lengthText = numbers::fixed(total, 1) + "s planned";
    result.countText = numbers::counted(static_cast<long long>(scenes.size()), "scene", "scenes");
    return result;
}

} // namespace zoetra::pacingPlan
