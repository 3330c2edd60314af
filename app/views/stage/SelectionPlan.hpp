#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// Where the selection overlay draws and takes the pointer, in the overlay's
// own points (x right, y down from its top-left corner), for a stage W × H
// points large showing a video `stageSize` units large.
namespace zoetra::selectionPlan {

/// The parts of the selection that take the pointer.
enum class Part { none, move, topLeft, topRight, bottomLeft, bottomRight, knob };
inline constexpr std::array corners{Part::topLeft, Part::topRight, Part::bottomLeft, Part::bottomRight};

/// Video units per view point: the video's width over W (W of 1 or less counts as 1).
double perPoint(double videoWidth, double viewWidth);
/// The box around the layer: `rect` (fractions of the stage) in points, grown by 6 on every side.
QRectF box(const QRectF& rect, const QSizeF& view);
/// The layer's position in view points: the centre scaling and rotating turn about.
QPointF pivot(const QPointF& layerPosition, double perPoint);

/// A corner of the box.
QPointF corner(const QRectF& box, Part corner);
/// The 9 × 9 handle drawn on a corner, and the 19 × 19 square that takes its drags.
QRectF handle(const QRectF& box, Part corner);
QRectF handleTarget(const QRectF& box, Part corner);
/// The 1.5 × 16 stem joining the box's top to the knob.
QRectF stem(const QRectF& box);
/// The 11 × 11 rotation knob, 18 above the box's top middle.
QRectF knob(const QRectF& box);
/// The part under `point`: the knob over the handles over the move area.
Part partAt(const QRectF& box, const QPointF& point);

/// The centre guides: a 1-point line down the stage's middle and one across it.
QRectF verticalGuide(const QSizeF& view);
QRectF horizontalGuide(const QSizeF& view);

} // namespace zoetra::selectionPlan
