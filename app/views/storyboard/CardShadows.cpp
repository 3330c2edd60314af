/*
 * Maps a card's hover progress to a blur and an opacity, both growing linearly, and hands them to
 * the kit's soft shadow for measuring or painting.
 */
#include "app/views/storyboard/CardShadows.hpp"

#include "app/views/kit/SoftShadow.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::cardShadows {
namespace {

/// Hover steps kept: enough that the 0.15 s ease shows no jumps.
constexpr int hoverSteps = 12;

// Clamps, then rounds to the nearest twelfth: 0.3 becomes 4/12, so painting meets at most 13
// different looks.
double stepped(double hover) { return std::lround(std::clamp(hover, 0.0, 1.0) * hoverSteps) / double(hoverSteps); }

} // namespace

Look look(double hover) { return {4 + 6 * hover, 0.04 + 0.06 * hover}; }

QRectF reach(const QRectF& card, double hover)
{
    return softShadowReach(card, look(hover).blur, QPointF(0, drop));
}

void paint(QPainter& painter, const QRectF& card, double hover)
{
    const Look shown = look(stepped(hover));
    paintSoftShadow(painter, card, corner, shown.opacity, shown.blur, QPointF(0, drop));
}

} // namespace zoetra::cardShadows
