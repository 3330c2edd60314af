#pragma once

#include <QRectF>

#include <vector>

// Where the timing bar draws: a 16-point track across the width, the span the
// layer is on screen over it (at least 4 points wide), and a tick per beat
// 20 points down, every fourth from the scene's first beat taller and darker.
// Times map to x = width × t / d with d the scene's length, at least 0.001 s.
//
//   const timingBar::Geometry g = timingBar::layout(width(), {start, end}, duration, beats);
namespace zoetra::timingBar {

/// The bar's height.
constexpr double barHeight = 28;
constexpr double trackHeight = 16;
constexpr double cornerRadius = 4;

struct Tick {
    QRectF rect;
    double opacity = 0; ///< of the primary colour
    friend bool operator==(const Tick&, const Tick&) = default;
};

struct Geometry {
    QRectF track;
    QRectF span;
    std::vector<Tick> ticks;
};

/// The geometry of a bar `width` points wide for a span of [start, end] in a
/// scene of `duration` seconds with `beats` (seconds from the scene's start).
Geometry layout(double width, double start, double end, double duration, const std::vector<double>& beats);

} // namespace zoetra::timingBar
