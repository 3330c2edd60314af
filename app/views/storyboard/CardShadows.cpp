#include "app/views/storyboard/CardShadows.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

#include <cmath>

namespace zoetra {
namespace {

/// Hover steps kept: enough that the 0.15 s ease shows no jumps.
constexpr int hoverSteps = 12;

int stepOf(double hover) { return static_cast<int>(std::lround(std::clamp(hover, 0.0, 1.0) * hoverSteps)); }

/// The blurred part beyond the card on each side, in whole pixels.
int spread(const CardShadows::Look& look) { return static_cast<int>(std::ceil(look.blurRadius)); }

/// The nine-patch's margins: the spread outside the card, the corner, and the spread again inside.
int patchMargin(const CardShadows::Look& look) { return static_cast<int>(CardShadows::corner) + 2 * spread(look); }

} // namespace

CardShadows::Look CardShadows::look(double hover)
{
    return {2 * (4 + 6 * hover), 0.04 + 0.06 * hover};
}

QRectF CardShadows::reach(const QRectF& card, double hover)
{
    const double out = spread(look(hover)) + 1;
    return card.adjusted(-out, -out + drop, out, out + drop);
}

void CardShadows::paint(QPainter& painter, const QRectF& card, double hover)
{
    const int step = stepOf(hover);
    const Look shown = look(double(step) / hoverSteps);
    const int out = spread(shown);
    const int margin = patchMargin(shown);
    const QRect target = card.toAlignedRect().adjusted(-out, -out, out, out).translated(0, static_cast<int>(drop));
    qDrawBorderPixmap(&painter, target, QMargins(margin, margin, margin, margin), ninePatch(step));
}

const QPixmap& CardShadows::ninePatch(int step)
{
    QPixmap& patch = patches_[step];
    if (!patch.isNull())
        return patch;
    const Look shown = look(double(step) / hoverSteps);
    const int out = spread(shown);
    // A card just long enough that its middle row and column see no corner through the blur.
    const double side = 2 * (corner + out) + 2;
    QGraphicsScene scene;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, side, side), corner, corner);
    QGraphicsPathItem* card = scene.addPath(shape, Qt::NoPen, semantic::windowBackground());
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(shown.blurRadius);
    shadow->setColor(brand::withOpacity(Qt::black, shown.opacity));
    card->setGraphicsEffect(shadow);

    const QRectF area(-out, -out, side + 2 * out, side + 2 * out);
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(), area.size()), area);
    painter.end();
    patch = QPixmap::fromImage(std::move(image));
    return patch;
}

} // namespace zoetra
