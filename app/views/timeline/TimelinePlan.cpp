#include "app/views/timeline/TimelinePlan.hpp"

namespace zoetra::timelinePlan {

std::optional<double> xInLane(double t, double duration, double laneWidth)
{
    const std::optional<double> inTrack = xInTrack(t, duration, laneWidth - nameColumnWidth - trailingInset);
    if (!inTrack)
        return std::nullopt;
    return nameColumnWidth + *inTrack;
}

std::optional<double> xInTrack(double t, double duration, double trackWidth)
{
    if (!(duration > 0))
        return std::nullopt;
    return trackWidth * t / duration;
}

} // namespace zoetra::timelinePlan
