#pragma once

#include <QFrame>

namespace zoetra {

/// A one-pixel line in the separator colour (or in `color`) between two
/// parts of a view: `QFrame::HLine` across, `QFrame::VLine` down, drawn in the
/// middle of the frame, so a taller frame keeps equal room above and below it.
QFrame* separatorLine(QFrame::Shape shape);
QFrame* separatorLine(QFrame::Shape shape, const QColor& color);

} // namespace zoetra
