#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>
#include <vector>

// The pacing bar as numbers: the scenes' segments along the bar, the target
// marker and the texts under the bar, for a bar `barWidth` points wide.
namespace zoetra::pacingPlan {

struct Segment {
    std::string sceneId;
    double x = 0;
    double width = 0;
    /// Of the accent colour: 0.85 for the first, third, … segment, else 0.55.
    double opacity = 0;
    friend bool operator==(const Segment&, const Segment&) = default;
};

struct Layout {
    /// Seconds the whole bar stands for: the larger of target and video, at least 1.
    double scale = 1;
    std::vector<Segment> segments;
    /// The marker's leading edge (its centre line on the target); none without a target.
    std::optional<double> markerX;
    /// "24.5s planned".
    std::string lengthText;
    /// "· target 30s"; none without a target.
    std::optional<std::string> targetText;
    /// "3 scenes", "1 scene".
    std::string countText;
};

constexpr double barHeight = 10;
constexpr double segmentGap = 2;
constexpr double minimumSegment = 3;
constexpr double markerWidth = 1.5;
constexpr double markerHeight = 16;

/// `target` is the storyboard's target (0 or less: none), `total` the video's length.
Layout layout(double target, double total, const std::vector<ResolvedScene>& scenes, double barWidth);

} // namespace zoetra::pacingPlan
