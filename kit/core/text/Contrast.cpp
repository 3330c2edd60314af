#include "kit/core/text/Contrast.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::contrast {
namespace {

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const hexColor::RGB& colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double ratio(const hexColor::RGB& a, const hexColor::RGB& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool reads(const hexColor::RGB& ink, const hexColor::RGB& ground) { return ratio(ink, ground) >= readable; }

hexColor::RGB readableInk(const hexColor::RGB& ground, const std::optional<hexColor::RGB>& preferred)
{
    if (preferred && reads(*preferred, ground))
        return *preferred;
    return ratio(nearBlack, ground) >= ratio(white, ground) ? nearBlack : white;
}

} // namespace zoetra::contrast
