#include "app/views/kit/ShimmerPlan.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoetra::shimmerPlan {

double phase(double secondsSinceReference)
{
    const double cycles = secondsSinceReference / sweepSeconds;
    return cycles - std::floor(cycles);
}

double bandWidth(double viewWidth) { return std::max(0.35 * viewWidth, 60.0); }

double bandShift(double phase, double viewWidth)
{
    const double band = bandWidth(viewWidth);
    return phase * (viewWidth + 2 * band) - band / 2 - viewWidth / 2;
}

double borderStartAngle(double secondsSinceReference)
{
    const double clockwise = std::fmod(secondsSinceReference * borderTurnRate, 360.0);
    return clockwise == 0 ? 0 : 360.0 - clockwise;
}

std::vector<Slice> sweepSlices(double phase, double viewWidth, double viewHeight, int slices)
{
    // The band turned by the lean about its centre: a point (dx, dy) from the
    // centre lies in it while |dx·cos a + dy·sin a| ≤ half its width.
    const double angle = bandAngle * std::numbers::pi / 180;
    const double halfBand = bandWidth(viewWidth) / 2;
    const double centreX = viewWidth / 2 + bandShift(phase, viewWidth);
    const double centreY = viewHeight / 2;
    std::vector<Slice> result;
    for (int i = 0; i < slices; ++i) {
        const double top = viewHeight * i / slices;
        const double bottom = viewHeight * (i + 1) / slices;
        const double lowestLean = std::min((top - centreY) * std::sin(angle), (bottom - centreY) * std::sin(angle));
        const double highestLean = std::max((top - centreY) * std::sin(angle), (bottom - centreY) * std::sin(angle));
        const double left = std::max(centreX + (-halfBand - highestLean) / std::cos(angle), 0.0);
        const double right = std::min(centreX + (halfBand - lowestLean) / std::cos(angle), viewWidth);
        result.push_back({top, bottom, left, right});
    }
    return result;
}

std::vector<Rows> paintPasses(int viewHeight, double cornerRadius, int passRows)
{
    // The border's top and bottom lines lie in the corners' rows too.
    const int corner = static_cast<int>(std::ceil(std::max(cornerRadius, borderWidth)));
    std::vector<Rows> passes;
    const auto split = [&](int top, int bottom, bool rounded) {
        for (; top < bottom; top += passRows)
            passes.push_back({top, std::min(top + passRows, bottom), rounded});
    };
    if (viewHeight <= 2 * corner) {
        split(0, viewHeight, true);
        return passes;
    }
    split(0, corner, true);
    split(corner, viewHeight - corner, false);
    split(viewHeight - corner, viewHeight, true);
    return passes;
}

double borderDepth(double cornerRadius)
{
    // Half a line of smoothing past the line, and the corner's curve, which
    // reaches (1 − 1/√2) of the radius in along the diagonal.
    return borderWidth + 1 + std::ceil(cornerRadius * (1 - std::numbers::sqrt2 / 2));
}

} // namespace zoetra::shimmerPlan
