#pragma once

#include <QColor>
#include <QFont>

class QLabel;

namespace zoetra {

/// A label that shows its text as written (never as markup), in `font` and `color`.
QLabel* plainLabel(const QFont& font, const QColor& color);

} // namespace zoetra
