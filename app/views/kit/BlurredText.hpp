#pragma once

#include <QRectF>

class QColor;
class QFont;
class QPainter;
class QString;

namespace zoetra {

/// Draws `text` into `box` (with Qt alignment `flags`) in `font` and `colour`,
/// blurred by a radius of `radius` points; without a blur it is plain text.
/// For entrances that bring words into focus.
void drawBlurredText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QFont& font,
                     const QColor& colour, double radius);

} // namespace zoetra
