#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

namespace zoetra {

/// A label that shows `text` as written (never as markup), in `font` and `color`.
QLabel* plainLabel(const QFont& font, const QColor& color, const QString& text = {});

} // namespace zoetra
