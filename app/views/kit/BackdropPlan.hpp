#pragma once

#include <QPainterPath>
#include <QSizeF>

#include <vector>

// Where the brand backdrop draws its grid and how its squares blink, as plain
// functions of the backdrop's size and of the time.
namespace zoetra::backdropPlan {

constexpr double gridSpacing = 48;
constexpr double blinkPeriod = 0.6;   ///< seconds per tick
constexpr double fadeDuration = 0.4;  ///< seconds of a square's ease-out to its new opacity

/// The offsets of the grid lines across `length`: 48 apart, the leftover split
/// evenly between both edges, every offset strictly below `length`.
/// 96 gives 0, 48; 100 gives 2, 50, 98; under 48, one line in the middle.
std::vector<double> gridLines(double length);
/// The whole grid as one path of 1-pixel rectangles, filled in one go.
QPainterPath gridPath(const QSizeF& size);

/// Whole blink periods since the reference date.
long long tick(double secondsSinceReference);
/// Square `index`'s place in its eight-tick cycle: (tick + 3 × index) mod 8.
int phase(long long tick, int index);
/// 1 when lit (phase 0), 0.35 glowing (phases 1 and 2), 0 dark.
double opacity(int phase);
/// 9 for odd indexes, 6 for even ones.
double squareSide(int index);
/// The ease-out from one opacity to the next, `progress` 0…1 of the fade.
double fading(double from, double to, double progress);

} // namespace zoetra::backdropPlan
