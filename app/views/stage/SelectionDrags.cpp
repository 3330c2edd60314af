#include "app/views/stage/SelectionDrags.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoetra::selectionDrags {
namespace {

constexpr double snapDistance = 10;
constexpr double smallestScale = 0.05;
constexpr double scaleDeadZone = 2;
constexpr double rotationStep = 15;

/// `value` snapped to `middle` when strictly nearer than the snap distance.
double snapped(double value, double middle, bool& guide)
{
    guide = std::abs(value - middle) < snapDistance;
    return guide ? middle : value;
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }
double angle(QPointF point, QPointF pivot) { return std::atan2(point.y() - pivot.y(), point.x() - pivot.x()); }

} // namespace

Move move(QPointF origin, QPointF translation, double perPoint, QSizeF stageSize, bool snapOff)
{
    Move result{origin + translation * perPoint, {}};
    if (snapOff)
        return result;
    result.position.setX(snapped(result.position.x(), stageSize.width() / 2, result.guides.vertical));
    result.position.setY(snapped(result.position.y(), stageSize.height() / 2, result.guides.horizontal));
    return result;
}

std::optional<double> scale(double startScale, QPointF start, QPointF current, QPointF pivot)
{
    const double d0 = distance(start, pivot);
    if (d0 <= scaleDeadZone)
        return std::nullopt;
    const double scaled = distance(current, pivot) * startScale / d0;
    return std::max(std::round(scaled * 100) / 100, smallestScale);
}

double rotation(double startRotation, QPointF start, QPointF current, QPointF pivot, bool shift)
{
    const double turn = (angle(current, pivot) - angle(start, pivot)) * 180 / std::numbers::pi;
    // The turn is kept to a millionth of a degree, so that the arc tangents'
    // rounding noise (7.4999999… for a turn of 7.5) never decides a half.
    double degrees = std::round(turn * 1e6) / 1e6 + startRotation;
    degrees = std::fmod(degrees, 360);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return shift ? std::round(degrees / rotationStep) * rotationStep : std::round(degrees);
}

} // namespace zoetra::selectionDrags
