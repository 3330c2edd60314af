#pragma once

#include <QStringList>
#include <QTextOption>

class QFont;

namespace zoetra {

/// The lines `text` breaks into at `width` in `font`, wrapped as `option`
/// says, as Qt's text layout lays them out.
QStringList wrappedLines(const QString& text, const QFont& font, double width, const QTextOption& option);

} // namespace zoetra
