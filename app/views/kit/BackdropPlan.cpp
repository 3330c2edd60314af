/*
 * Works out the grid, the blink cycle and the fade from its arguments alone, keeping no state. A
 * time becomes a whole tick, the tick and a square's index become a phase, and the phase picks the
 * opacity that fading eases towards.
 */
#include "app/views/kit/BackdropPlan.hpp"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>

namespace zoetra::backdropPlan {

std::vector<double> gridLines(double length)
{
    std::vector<double> lines;
    for (double offset = std::fmod(length, gridSpacing) / 2; offset < length; offset += gridSpacing)
        lines.push_back(offset);
    return lines;
}

QPainterPath gridPath(const QSizeF& size)
{
    QPainterPath path;
    // Lines overlap where they cross; under the default odd-even rule those crossings would stay
    // unfilled.
    path.setFillRule(Qt::WindingFill);
    for (const double x : gridLines(size.width()))
        path.addRect(x, 0, 1, size.height());
    for (const double y : gridLines(size.height()))
        path.addRect(0, y, size.width(), 1);
    return path;
}

long long tick(double secondsSinceReference)
{
    return static_cast<long long>(std::floor(secondsSinceReference / blinkPeriod));
}

int phase(long long tick, int index)
{
    // The remainder of a negative tick is negative: tick -1 with index 0 gives -1, shifted to 7.
    const long long cycle = (tick + 3LL * index) % 8;
    return static_cast<int>(cycle < 0 ? cycle + 8 : cycle);
}

double opacity(int phase)
{
    if (phase == 0)
        return 1;
    return phase <= 2 ? 0.35 : 0;
}

double squareSide(int index) { return index % 2 == 1 ? 9 : 6; }

double fading(double from, double to, double progress)
{
    const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(progress, 0.0, 1.0));
    return from + (to - from) * eased;
}

} // namespace zoetra::backdropPlan
