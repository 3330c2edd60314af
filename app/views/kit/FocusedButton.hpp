#pragma once

class QWidget;

namespace zoetra::focusedButton {

/// Return in a window whose default action is a window-wide shortcut: when
/// the keyboard is on an enabled button inside `within`, clicks that button
/// and answers true, so that Return does what the button under the focus
/// ring says; answers false otherwise, and the default action runs.
///
///   connect(returnKey, &QShortcut::activated, this, [this] {
///       if (!focusedButton::click(*this))
///           continue_->click();
///   });
bool click(const QWidget& within);

} // namespace zoetra::focusedButton
