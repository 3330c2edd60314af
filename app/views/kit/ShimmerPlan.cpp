#include "app/views/kit/ShimmerPlan.hpp"

#include <algorithm>
#include <cmath>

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

} // namespace zoetra::shimmerPlan
