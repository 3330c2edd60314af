#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace zoetra {

/// The views' one shadow: paints the soft shadow of a rounded rectangle,
/// black at `opacity` under the shape moved by `offset`, blurred so that it
/// fades out about 2 × `blur` points beyond the edge (`blur` is the design's
/// shadow radius). Callers paint the shape itself over it.
///
///   paintSoftShadow(painter, capsule, capsule.height() / 2, 0.12, 10, QPointF(0, 3));
///
/// Each look is blurred once by Qt's drop shadow into a nine-patch kept
/// in the pixmap cache, which any size of the shape then stretches; so the
/// shadow is drawn straight to the screen and costs a few pixmap copies (a
/// shape smaller than the nine-patch gets a shadow made to its size).
void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double blur,
                     QPointF offset);

/// Where that shadow may draw: the shape moved by `offset` and grown by the blur.
QRectF softShadowReach(const QRectF& shape, double blur, QPointF offset);

} // namespace zoetra
