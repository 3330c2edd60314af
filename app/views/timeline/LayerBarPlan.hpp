#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>

// Where a layer's bar lies in its lane and what a press on it does. The lane
// stands for the whole scene: a time t of a scene d seconds long lies at
// W · t / d in a lane W points wide. The bar shows only the part of the
// layer's window inside the scene, and is never drawn narrower than 8 points:
// a window wholly before the scene shows as a stub at the lane's start, one
// wholly after it as a stub just past the lane's end, in the row's margin.
//
//   const auto bar = layerBar::barGeometry(1, 3, 6, QSizeF(600, 30));   // box 100…300
//   layerBar::zoneAt(press.x() - bar->box.left(), bar->box.width());    // Mode::move
namespace zoetra::layerBar {

inline constexpr double barHeight = 20;
inline constexpr double minimumWidth = 8;
inline constexpr double cornerRadius = 6;
/// A press this close to either end trims that end.
inline constexpr double edgeZone = 7;
/// A press becomes a drag after the pointer has moved this far.
inline constexpr double dragThreshold = 2;
/// The shortest window a trim leaves: one frame at 30 fps.
inline constexpr double shortestSpan = 1.0 / 30;
/// The name shows on bars wider than this, the length on bars wider than the next.
inline constexpr double labelWidth = 44;
inline constexpr double lengthWidth = 150;

enum class Mode { move, trimStart, trimEnd };

struct Geometry {
    double x0 = 0; ///< the visible window's leading edge
    double x1 = 0; ///< and its trailing edge
    QRectF box;    ///< the drawn bar, centred in the lane's height
    bool showsLabel = false;
    bool showsLength = false;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

/// The bar of a layer from `in` to `out` (scene seconds) in a lane of `lane`
/// size for a scene `duration` long; none when the scene has no length, so
/// such a scene shows no bar and offers no drag.
std::optional<Geometry> barGeometry(double in, double out, double duration, QSizeF lane);

/// What a press `p` points from the leading edge of a bar `width` wide does:
/// the start zone wins where the two edge zones overlap.
Mode zoneAt(double p, double width);

/// The layer's length as the bar shows it: "2.00s".
std::string lengthText(double in, double out);

} // namespace zoetra::layerBar
