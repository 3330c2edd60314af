#pragma once

#include <QFont>

// Fonts sized in logical pixels, the unit of every view size here: a size of
// 12.5 is 12.5 device-independent pixels, fraction included (QFont keeps
// only whole pixel sizes, so the size goes in as the matching point size).
namespace zoetra::brand {

/// The desktop's interface font at `pixelSize`, with `weight`.
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);
/// The desktop's fixed-width font at `pixelSize`, with `weight`.
QFont monospacedFont(double pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace zoetra::brand
