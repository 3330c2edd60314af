#include "app/views/kit/KeptDrawing.hpp"

#include "app/views/kit/RowPasses.hpp"

#include <QPainter>
#include <QWidget>

namespace zoetra {

void KeptDrawing::paint(QPainter& painter, const QRect& dirty, const QWidget& widget, const Draw& draw)
{
    const double ratio = widget.devicePixelRatioF();
    const QSize pixels = widget.size() * ratio;
    if (drawing_.size() != pixels || drawing_.devicePixelRatio() != ratio) {
        drawing_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        drawing_.setDevicePixelRatio(ratio);
        drawing_.fill(Qt::transparent);
        QPainter drawer(&drawing_);
        drawer.setRenderHint(QPainter::Antialiasing);
        drawer.setRenderHint(QPainter::SmoothPixmapTransform);
        drawer.setFont(widget.font());
        draw(drawer);
    }
    paintInRowPasses(painter, dirty, [&] { painter.drawImage(QPointF(0, 0), drawing_); });
}

void KeptDrawing::paintKeptWhile(bool keep, QPainter& painter, const QRect& dirty, const QWidget& widget,
                                 const Draw& draw)
{
    if (keep) {
        paint(painter, dirty, widget, draw);
        return;
    }
    forget();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter);
}

void KeptDrawing::forget() { drawing_ = QImage(); }

} // namespace zoetra
