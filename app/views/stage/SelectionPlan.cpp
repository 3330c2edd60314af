#include "app/views/stage/SelectionPlan.hpp"

#include <algorithm>

namespace zoetra::selectionPlan {
namespace {

constexpr double boxMargin = 6;
constexpr double handleSide = 9;
constexpr double handleTargetMargin = 5;
constexpr double knobSide = 11;
constexpr double knobRise = 18;
constexpr double stemWidth = 1.5;
constexpr double stemHeight = 16;

QRectF squareAround(const QPointF& centre, double side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

} // namespace

double perPoint(double videoWidth, double viewWidth) { return videoWidth / (viewWidth <= 1 ? 1 : viewWidth); }

QRectF box(const QRectF& rect, const QSizeF& view)
{
    return QRectF(rect.x() * view.width(), rect.y() * view.height(), rect.width() * view.width(),
                  rect.height() * view.height())
        .adjusted(-boxMargin, -boxMargin, boxMargin, boxMargin);
}

QPointF pivot(const QPointF& layerPosition, double perPoint) { return layerPosition / perPoint; }

QPointF corner(const QRectF& box, Part corner)
{
    switch (corner) {
    case Part::topLeft: return box.topLeft();
    case Part::topRight: return {box.right(), box.top()};
    case Part::bottomLeft: return {box.left(), box.bottom()};
    default: return {box.right(), box.bottom()};
    }
}

QRectF handle(const QRectF& box, Part which) { return squareAround(corner(box, which), handleSide); }

QRectF handleTarget(const QRectF& box, Part which)
{
    return handle(box, which).adjusted(-handleTargetMargin, -handleTargetMargin, handleTargetMargin, handleTargetMargin);
}

QRectF stem(const QRectF& box)
{
    return {box.center().x() - stemWidth / 2, box.top() - stemHeight, stemWidth, stemHeight};
}

QRectF knob(const QRectF& box) { return squareAround({box.center().x(), box.top() - knobRise}, knobSide); }

Part partAt(const QRectF& box, const QPointF& point)
{
    const QPointF fromKnob = point - knob(box).center();
    if (QPointF::dotProduct(fromKnob, fromKnob) <= knobSide * knobSide / 4)
        return Part::knob;
    const auto hit = std::find_if(corners.begin(), corners.end(),
                                  [&](Part which) { return handleTarget(box, which).contains(point); });
    if (hit != corners.end())
        return *hit;
    return box.contains(point) ? Part::move : Part::none;
}

QRectF verticalGuide(const QSizeF& view) { return {view.width() / 2 - 0.5, 0, 1, view.height()}; }
QRectF horizontalGuide(const QSizeF& view) { return {0, view.height() / 2 - 0.5, view.width(), 1}; }

} // namespace zoetra::selectionPlan
