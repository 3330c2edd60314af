#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace zoetra {

/// An image kept scaled to the size a view draws it at, so that a view
/// repainted often (under the working light) copies it pixel for pixel
/// instead of scaling a large picture smoothly on every paint.
///
///   thumbnail_.draw(painter, target, look_.thumbnail);
class ScaledImage {
public:
    /// Draws `image` filling `target`, from the copy scaled to that size,
    /// which is made again only when the image or the size changes.
    void draw(QPainter& painter, const QRectF& target, const QImage& image);

private:
    qint64 sourceKey_ = 0;
    QSize size_;
    QImage scaled_;
};

} // namespace zoetra
