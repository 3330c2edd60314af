#pragma once

#include <QString>

class QAbstractButton;

namespace zoetra {

/// A menu item's or button's title that shows `text` as written: Qt reads a
/// single "&" there as marking the shortcut letter, so each one is doubled.
QString plainMenuText(const QString& text);

/// A window title that shows `text` as written: Qt reads "[*]" there as the
/// place of the unsaved-changes mark, so each one is doubled.
QString plainWindowTitle(const QString& text);

/// Gives a button that draws its own title the title `text`, drawn and read
/// as written: Qt would make an "&" in a button's text a shortcut that presses
/// it, and leave it out of the name screen readers announce.
void setDrawnTitle(QAbstractButton& button, const QString& text);

} // namespace zoetra
