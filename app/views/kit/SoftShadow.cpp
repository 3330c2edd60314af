#include "app/views/kit/SoftShadow.hpp"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <qdrawutil.h>

#include <cmath>

namespace zoetra {
namespace {

/// The blurred part beyond the shape on each side, in whole pixels: the blur
/// radius of Qt's drop shadow, which is twice the design's shadow radius.
int spread(double blur) { return static_cast<int>(std::ceil(2 * blur)); }

/// The nine-patch's margins: the spread outside the shape, the corner, and the spread again inside.
int patchMargin(double cornerRadius, double blur)
{
    return static_cast<int>(std::ceil(cornerRadius)) + 2 * spread(blur);
}

/// The side of the square shape a look's nine-patch is made from: just long
/// enough that its middle row and column see no corner through the blur.
int patchSide(double cornerRadius, double blur) { return 2 * patchMargin(cornerRadius, blur) - 2 * spread(blur) + 2; }

/// The shadow of a rounded shape of `size` with the blur around it, made on
/// first use and then kept in Qt's pixmap cache. The shape is blurred while
/// opaque and faded to `opacity` only afterwards: Qt blurs in 8 bits, so a
/// shape blurred at a few percent loses its faint edge to rounding and casts
/// no shadow beyond itself.
QPixmap shadowImage(QSize size, double cornerRadius, double opacity, double blur)
{
    const QString key = QStringLiteral("zoetra-shadow:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(opacity)
                            .arg(blur);
    QPixmap shadow;
    if (QPixmapCache::find(key, &shadow))
        return shadow;
    const int out = spread(blur);
    QGraphicsScene scene;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), size), cornerRadius, cornerRadius);
    QGraphicsPathItem* item = scene.addPath(shape, Qt::NoPen, Qt::black);
    auto* blurring = new QGraphicsDropShadowEffect;
    blurring->setOffset(0, 0);
    blurring->setBlurRadius(2 * blur);
    blurring->setColor(Qt::black);
    item->setGraphicsEffect(blurring);

    const QRectF area(QPointF(-out, -out), QSizeF(size.grownBy(QMargins(out, out, out, out))));
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(), area.size()), area);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity)));
    painter.end();
    shadow = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, shadow);
    return shadow;
}

} // namespace

void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double blur,
                     QPointF offset)
{
    const int out = spread(blur);
    const QRect body = shape.translated(offset).toAlignedRect();
    const QRect target = body.adjusted(-out, -out, out, out);
    const int side = patchSide(cornerRadius, blur);
    if (body.width() < side || body.height() < side) {
        // Too small for the nine-patch: its corners would overlap and darken the middle twice.
        painter.drawPixmap(target.topLeft(), shadowImage(body.size(), cornerRadius, opacity, blur));
        return;
    }
    const int margin = patchMargin(cornerRadius, blur);
    qDrawBorderPixmap(&painter, target, QMargins(margin, margin, margin, margin),
                      shadowImage(QSize(side, side), cornerRadius, opacity, blur));
}

QRectF softShadowReach(const QRectF& shape, double blur, QPointF offset)
{
    const double out = spread(blur) + 1;
    return shape.translated(offset).adjusted(-out, -out, out, out);
}

} // namespace zoetra
