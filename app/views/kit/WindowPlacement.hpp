#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Where a top-level window opens: over the window it belongs to (or the
// screen's centre), wholly inside the screen's available geometry, its title
// bar included; a window taller or wider than that shrinks to fit.
//
//   windowPlacement::placeOnScreen(*settingsWindow, &mainWindow);
namespace zoetra::windowPlacement {

/// Room the desktop's frame takes around a window's content before the
/// window is shown (when its real frame is not known yet): a title bar and
/// thin borders.
inline constexpr QMargins assumedFrame{1, 30, 1, 1};

/// The content rectangle for a window whose content is `size`, centred on
/// `over`'s centre, kept with its frame inside `available`.
QRect placed(QSize size, const QRect& over, const QRect& available, QMargins frame = assumedFrame);

/// Moves (and, when it must, shrinks) `window` to its place over `over`
/// (the screen's centre when null) on the screen `over` is on.
void placeOnScreen(QWidget& window, const QWidget* over);

/// Keeps `window`, whose frame was restored from an earlier run, wholly on
/// the screen it is on: left where it is when it fits, else moved in and,
/// when it must, shrunk, its minimum lowered to what fits.
void keepOnScreen(QWidget& window);

} // namespace zoetra::windowPlacement
