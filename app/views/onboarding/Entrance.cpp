/*
 * Works out, without any clock or state, how an element looks at a given spring progress.
 */
#include "app/views/onboarding/Entrance.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoetra::entrance {
namespace {

double blend(double from, double to, double progress) { return from + (to - from) * progress; }

// A spring may pass 1, so opacity and blur are clamped but the offset isn't: at 1.1 with 26
// points, the element stands 2.6 points above its place, fully opaque and sharp.
Look fadingRise(double progress, double lowered)
{
    return {std::clamp(progress, 0.0, 1.0), blend(lowered, 0, progress), std::max(0.0, blend(8, 0, progress))};
}

} // namespace

double wordDelay(int index) { return 0.25 + 0.09 * index; }

Look wordLook(double progress) { return fadingRise(progress, 26); }

Look textLook(double progress) { return fadingRise(progress, 14); }

Look markLook(double progress)
{
    Look look;
    look.opacity = std::clamp(progress, 0.0, 1.0);
    look.scale = blend(0.4, 1, progress);
    look.rotation = blend(-18, 0, progress);
    return look;
}

} // namespace zoetra::entrance
