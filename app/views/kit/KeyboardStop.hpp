#pragma once

#include <QAccessible>
#include <QObject>

#include <functional>

class QAbstractButton;
class QWidget;

namespace zoetra {
class FocusRing;

/// Makes a custom-painted row or card a stop of the Tab chain: it takes the
/// focus by Tab (a click leaves the focus where it is, so the canvas keys keep
/// working after a click, unless the stop takes the focus on a click too),
/// shows a ring in the accent colour while the keyboard holds it there (not
/// for the focus a window hands out as it opens, nor for a click's), acts on
/// Return and Space, opens its context menu on Shift+F10 as on the Menu key,
/// and carries a role and a name for screen readers.
///
///   new KeyboardStop(*this, QAccessible::ListItem, [this] { selectByClick(); });
///   ...
///   setAccessibleName(layerName);   // whenever the name shown changes
///
/// A button keeps Qt's own accessible interface (its text, its press action,
/// its checked state) and only gains the Tab stop, the ring and Return:
///
///   KeyboardStop::onButton(*copyPath);
class KeyboardStop : public QObject {
    Q_OBJECT
public:
    /// Lives as long as `target`; `activate` runs on Return and Space. A stop
    /// without an action (a chat message) only takes the focus to be read.
    KeyboardStop(QWidget& target, QAccessible::Role role, std::function<void()> activate);
    /// Makes a button a Tab stop: Return and Space click it, or open its menu
    /// when it is a tool button that pops one up at once.
    static KeyboardStop* onButton(QAbstractButton& button);
    /// Makes one choice among others (a radio row of a dialog) a Tab stop:
    /// Space picks it, while Return goes on to the dialog's default button.
    static KeyboardStop* onChoice(QAbstractButton& choice);

    /// The ring's corner radius, to follow the target's own shape.
    void setCornerRadius(double radius);
    /// A click gives the stop the focus as well, so that the keys that follow
    /// (its menu's, the arrows between its neighbours) act where the click was.
    void takeFocusOnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardStop(QWidget& target, std::function<void()> activate);
    void openContextMenu();

    QWidget& target_;
    std::function<void()> activate_;
    FocusRing* ring_;
    bool returnGoesOn_ = false;
};

} // namespace zoetra
