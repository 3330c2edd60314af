#pragma once

#include <optional>

// The geometry every lane of the timeline panel shares: a name column at the
// left, a trailing inset at the right, and between them the track, over which
// the selected scene's whole duration always spreads (no zoom, no horizontal
// scrolling). So a ruler tick, a grid line, a layer bar's edge and the
// playhead at the same time line up, whatever the panel's width.
namespace zoetra::timelinePlan {

inline constexpr double nameColumnWidth = 232;
inline constexpr double trailingInset = 18;
inline constexpr double headerRowHeight = 30;
inline constexpr double sectionHeaderHeight = 22;
inline constexpr double layerRowHeight = 30;

/// Where time `t` of a span `duration` long lies in a lane `laneWidth` wide
/// that spans the whole panel: 232 + (W − 250) · t / d. None when the span has
/// no length (or is not a number): such a scene has no axis.
std::optional<double> xInLane(double t, double duration, double laneWidth);
/// The same inside the track alone, `trackWidth` wide: w · t / d.
std::optional<double> xInTrack(double t, double duration, double trackWidth);

} // namespace zoetra::timelinePlan
