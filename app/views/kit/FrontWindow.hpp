#pragma once

class QWidget;

namespace zoetra {

/// The dialog of `window`'s own that holds its keyboard now (a sheet over
/// it, or a dialog over that sheet), else `window` itself. A dialog that
/// opens for `window` belongs over this one: above it, and with the focus.
QWidget& frontWindow(QWidget& window);

} // namespace zoetra
