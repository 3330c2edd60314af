#pragma once

#include "app/views/timeline/LayerBarPlan.hpp"

#include <functional>
#include <optional>

// One drag of a layer's bar, step by step. The layer's visible window is
// frozen at the drag's first change; every later step works from that window
// and the pointer's whole translation since the press, so where the edges land
// depends only on where the pointer is now, never on the path it took.
//
//   const auto drag = layerBar::beginDrag(Mode::move, layer.in, layer.out, scene.duration);
//   const auto step = layerBar::dragStep(*drag, dx, laneWidth, scene.duration, snapping, snapToBeat);
//   model.layerEdits().setTiming(layer.id, step->in, step->out, snapping);
namespace zoetra::layerBar {

/// A drag in progress: its mode and the window as it was when the drag began.
struct Drag {
    Mode mode = Mode::move;
    double start = 0;
    double end = 0;
    friend bool operator==(const Drag&, const Drag&) = default;
};

/// What one change of a drag asks of the model: the edges to set (none leaves
/// an edge as it is) and the time of the edge that snapping acts on.
struct Step {
    std::optional<double> in;
    std::optional<double> out;
    double guideTime = 0;
    friend bool operator==(const Step&, const Step&) = default;
};

/// Snapping applies when the setting and the Alt key disagree: on with the
/// setting on and Alt up, or with the setting off and Alt held.
inline bool snappingInEffect(bool snapToBeats, bool altHeld) { return snapToBeats != altHeld; }

/// The drag of a layer from `in` to `out`: its window cut to the scene. None
/// for a scene without length, where a bar has no place.
std::optional<Drag> beginDrag(Mode mode, double in, double out, double duration);

/// The step for a horizontal `translation` in points across a lane
/// `laneWidth` wide (raised to 1). A move keeps the window's length inside the
/// scene; a trim keeps at least `shortestSpan` and sets no outer bound (the
/// model clamps). When `snapping`, the moving edge goes through `snapped`
/// after the clamp. None when a time would not be a finite number.
std::optional<Step> dragStep(const Drag& drag, double translation, double laneWidth, double duration, bool snapping,
                             const std::function<double(double)>& snapped);

} // namespace zoetra::layerBar
