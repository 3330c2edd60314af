#pragma once

#include <QFrame>

namespace zoetra {

/// A one-pixel line in the separator colour between two parts of a view:
/// `QFrame::HLine` across, `QFrame::VLine` down.
QFrame* separatorLine(QFrame::Shape shape);

} // namespace zoetra
