#pragma once

#include <QColor>
#include <QString>

// The views' side of the documents' colour text (kit/core/text/HexColor):
// the same lenient reading and the same "#rrggbb" writing, in QColor terms.
namespace zoetra::colorText {

/// Opaque; black for unreadable text.
QColor color(const QString& hex);
/// "#" and six lower-case digits of the colour in sRGB; opacity dropped;
/// "#000000" for a colour without RGB components (an invalid QColor).
QString hex(const QColor& color);

} // namespace zoetra::colorText
