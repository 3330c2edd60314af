#pragma once

class QMenu;

namespace zoetra::menuFocus {

/// Makes `menu` open with an item under the keyboard, so that a screen reader
/// names an item at once and Return acts on it: its checked choice when it has
/// one, else its first item that can be used. Call once, where the menu is made.
void startOnItem(QMenu& menu);

} // namespace zoetra::menuFocus
