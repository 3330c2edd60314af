/*
 * Draws text either directly or, once the radius is large enough to see, by way of an off-screen
 * image. The text is written sharp into a transparent image with a margin, blurred through a
 * temporary graphics scene, and drawn back shifted by that margin. The caller's painter keeps the
 * given font and pen in both cases.
 */
#include "app/views/kit/BlurredText.hpp"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace zoetra {
namespace {

/// Below this radius a blur cannot be seen.
constexpr double visibleBlur = 0.25;

/// `image` blurred by `radius` pixels, through Qt's own blur effect.
QImage blurred(const QImage& image, double radius)
{
    // The scene owns the item and the item owns the effect, so both go when the scene does.
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    scene.render(&painter, QRectF(), QRectF(0, 0, image.width(), image.height()));
    return result;
}

} // namespace

void drawBlurredText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QFont& font,
                     const QColor& colour, double radius)
{
    painter.setFont(font);
    painter.setPen(colour);
    if (radius < visibleBlur) {
        painter.drawText(box, flags, text);
        return;
    }
    // Room around the text for the blur to spread into.
    const double margin = std::ceil(radius * 2);
    // The image is made in device pixels to stay crisp on dense screens. A 100 × 20 box with
    // radius 4 has margin 8 and size 116 × 36; at ratio 2 the image is 232 × 72 and the blur
    // radius 8.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSizeF size = box.size() + QSizeF(2 * margin, 2 * margin);
    QImage sharp((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    {
        // The block ends this painter before the image is read for blurring.
        QPainter writer(&sharp);
        writer.setRenderHint(QPainter::TextAntialiasing);
        writer.scale(scale, scale);
        writer.setFont(font);
        writer.setPen(colour);
        writer.drawText(QRectF(QPointF(margin, margin), box.size()), flags, text);
    }
    QImage soft = blurred(sharp, radius * scale);
    soft.setDevicePixelRatio(scale);
    painter.drawImage(box.topLeft() - QPointF(margin, margin), soft);
}

} // namespace zoetra
