#pragma once

#include <QString>

namespace zoetra {

/// A tooltip that shows `text` as written. Qt shows a tooltip that looks like
/// markup as rich text, so such a text is escaped and wrapped as rich text of
/// its own; any other text stays as it is.
QString plainToolTip(const QString& text);

} // namespace zoetra
