#pragma once

class QAbstractScrollArea;
class QScrollBar;
class QToolButton;
class QWidget;

namespace zoetra {

/// The looks a view gives a standard control, named once and drawn by the
/// application's style (`ReelcraftStyle`), which recognises each from a mark
/// the view sets when it makes the control:
///
///   looks::setPlain(*menuButton);      // the icon and title alone
///   looks::setSlim(*list->verticalScrollBar());
///   looks::setClear(*list);            // the list shows what lies behind it
namespace looks {

enum class Look {
    /// No look of its own: the style's standard control.
    standard,
    /// A tool button shown as its icon and title alone: no panel (not even
    /// under the pointer or pressed), no frame, no menu arrow, no room around
    /// them; its title in the secondary text colour.
    plain,
    /// A small tool button on a white rounded panel with a thin outline, at
    /// its natural size, without the menu arrow; the panel greys while pressed.
    outlined,
    /// An 8-point scroll bar without arrows: a rounded translucent handle of
    /// the text colour on a clear groove.
    slim,
    /// A scroll area (a list) that paints no background: its parent shows through.
    clear,
    /// A text editor on a white panel with rounded corners and a thin outline.
    boxed,
};

void setPlain(QToolButton& button);
void setOutlined(QToolButton& button);
void setSlim(QScrollBar& bar);
void setClear(QAbstractScrollArea& area);
void setBoxed(QAbstractScrollArea& editor);

/// The look `widget` was given; `standard` for none (and for no widget).
Look of(const QWidget* widget);

} // namespace looks
} // namespace zoetra
