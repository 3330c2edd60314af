#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace zoetra {

/// Paints the soft shadow of a rounded rectangle: black at `opacity` under the
/// shape moved by `offset`, fading out over `blur` points beyond its edge.
/// Callers paint the shape itself over it.
void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double blur,
                     QPointF offset);

} // namespace zoetra
