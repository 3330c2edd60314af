#pragma once

#include <QFont>

// Fonts in the design's sizes, grown or shrunk with the desktop's interface
// font. The design sizes its texts for the standard interface font of
// 9 points (12 pixels at 96 dots per inch): with that font a size of 12.5
// gives 12.5 pixels, fraction included; a desktop font of 11 points, or a
// desktop scaled to 120 dots per inch, makes every text of the application
// larger by the same factor. The application font is the reference, so a
// change of it (QApplication::setFont) reaches every font made afterwards.
namespace zoetra::brand {

/// The point size of the interface font the design's sizes were chosen for.
inline constexpr double standardInterfacePoints = 9;

/// How much larger than the standard the application's font is (1 at 9 points).
double interfaceScale();
/// The desktop's interface font at the design size `size`, with `weight`.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
/// The desktop's fixed-width font at the design size `size`, with `weight`.
QFont monospacedFont(double size, QFont::Weight weight = QFont::Normal);

} // namespace zoetra::brand
