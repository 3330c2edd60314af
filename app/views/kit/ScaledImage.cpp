#include "app/views/kit/ScaledImage.hpp"

#include <QPainter>

namespace zoetra {

void ScaledImage::draw(QPainter& painter, const QRectF& target, const QImage& image)
{
    const double ratio = painter.device()->devicePixelRatioF();
    const QSize size = (target.size() * ratio).toSize();
    // A painter that scales or turns draws the picture as it is, scaled on the way.
    if (!painter.transform().isAffine() || painter.transform().type() > QTransform::TxTranslate || size.isEmpty()) {
        painter.drawImage(target, image);
        return;
    }
    if (image.cacheKey() != sourceKey_ || size != size_) {
        scaled_ = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        scaled_.setDevicePixelRatio(ratio);
        sourceKey_ = image.cacheKey();
        size_ = size;
    }
    painter.drawImage(target.topLeft(), scaled_);
}

} // namespace zoetra
