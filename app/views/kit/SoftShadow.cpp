#include "app/views/kit/SoftShadow.hpp"

#include <QGraphicsBlurEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <qdrawutil.h>

#include <cmath>

namespace zoetra {
namespace {

/// The blurred part beyond the shape on each side, in whole pixels: Qt's blur
/// radius, which is about twice the design's shadow radius.
int spread(double blur) { return static_cast<int>(std::ceil(2 * blur)); }

/// The nine-patch's margins: the spread outside the shape, the corner, and the spread again inside.
int patchMargin(double cornerRadius, double blur)
{
    return static_cast<int>(std::ceil(cornerRadius)) + 2 * spread(blur);
}

/// The nine-patch of one look: the shape in black at `opacity`, blurred by
/// Qt on first use and then kept in Qt's pixmap cache.
QPixmap shadowPatch(double cornerRadius, double opacity, double blur)
{
    const QString key = QStringLiteral("zoetra-shadow:%1:%2:%3").arg(cornerRadius).arg(opacity).arg(blur);
    QPixmap patch;
    if (QPixmapCache::find(key, &patch))
        return patch;
    const int out = spread(blur);
    // A shape just long enough that its middle row and column see no corner through the blur.
    const double side = 2 * (std::ceil(cornerRadius) + out) + 2;
    QGraphicsScene scene;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, side, side), cornerRadius, cornerRadius);
    QGraphicsPathItem* item = scene.addPath(shape, Qt::NoPen, QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)));
    auto* blurring = new QGraphicsBlurEffect;
    blurring->setBlurRadius(2 * blur);
    blurring->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blurring);

    const QRectF area(-out, -out, side + 2 * out, side + 2 * out);
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(), area.size()), area);
    painter.end();
    patch = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, patch);
    return patch;
}

} // namespace

void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double blur,
                     QPointF offset)
{
    const int out = spread(blur);
    const int margin = patchMargin(cornerRadius, blur);
    const QRect target = shape.translated(offset).toAlignedRect().adjusted(-out, -out, out, out);
    qDrawBorderPixmap(&painter, target, QMargins(margin, margin, margin, margin),
                      shadowPatch(cornerRadius, opacity, blur));
}

QRectF softShadowReach(const QRectF& shape, double blur, QPointF offset)
{
    const double out = spread(blur) + 1;
    return shape.translated(offset).adjusted(-out, -out, out, out);
}

} // namespace zoetra
