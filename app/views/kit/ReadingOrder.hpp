#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

class QWidget;

namespace zoetra {

/// Tab and Shift+Tab go through a window's stops in reading order, not in the
/// order the widgets happened to be made (a row added later would otherwise
/// come last): region by region in the order the window names them, and
/// within a region row by row from the top, each row from the left. Two stops
/// share a row when each one's middle lies within the other's height, so a
/// tall list does not swallow the buttons beside its lower end.
///
///   bool MainWindow::focusNextPrevChild(bool next)
///   {
///       return readingOrder::moveFocus(*this, {toolbar, stage, strip, sidebar}, next);
///   }
namespace readingOrder {

/// A stop's region (its index in the window's list of regions) and its place in the window.
struct Place {
    std::size_t region = 0;
    QRect rect;
};

/// The order in which to visit `places`, as indices into it.
std::vector<std::size_t> sorted(const std::vector<Place>& places);

/// The stops of `window` in reading order: its visible, enabled widgets that
/// take the focus by Tab, by region (those in none come last).
std::vector<QWidget*> stops(QWidget& window, const std::vector<QWidget*>& regions);

/// Gives the focus to the stop after (or before) the one that holds it, going
/// round, and scrolls it into view; false when `window` has no stop.
bool moveFocus(QWidget& window, const std::vector<QWidget*>& regions, bool forward);

/// Scrolls every scroll area around `stop` so that it shows, as a Tab to it
/// does: the whole well of the field it belongs to, not only the part that
/// takes the keys.
void scrollIntoView(QWidget& stop);

} // namespace readingOrder
} // namespace zoetra
