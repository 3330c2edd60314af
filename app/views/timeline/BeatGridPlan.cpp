#include "app/views/timeline/BeatGridPlan.hpp"

#include "app/views/timeline/BarBeats.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

namespace zoetra {

BeatGridPlan BeatGridPlan::of(const ResolvedScene* scene, QSizeF size)
{
    BeatGridPlan layout;
    if (!scene || !(scene->duration > 0))
        return layout;
    const BarBeats bars(scene->downbeats);
    layout.beatLines.reserve(scene->beats.size());
    for (double beat : scene->beats) {
        const double x = *timelinePlan::xInLane(beat, scene->duration, size.width());
        layout.beatLines.push_back({QRectF(x - 0.5, 0, 1, size.height()), bars.contains(beat) ? 0.07 : 0.035});
    }
    layout.columnSeparator = Line{QRectF(timelinePlan::nameColumnWidth - 0.5, 0, 1, size.height()), 0.06};
    return layout;
}

} // namespace zoetra
