#include "app/views/kit/ReadingOrder.hpp"

#include "app/views/kit/Field.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace zoetra::readingOrder {
namespace {

bool middleWithin(const QRect& inner, const QRect& outer)
{
    const int middle = inner.center().y();
    return middle >= outer.top() && middle <= outer.bottom();
}

bool shareARow(const QRect& a, const QRect& b)
{
    return middleWithin(a, b) && middleWithin(b, a);
}

std::size_t regionOf(const QWidget& widget, const std::vector<QWidget*>& regions)
{
    for (std::size_t index = 0; index < regions.size(); ++index)
        if (regions[index] && (regions[index] == &widget || regions[index]->isAncestorOf(&widget)))
            return index;
    return regions.size();
}

bool isStop(const QWidget& widget, const QWidget& window)
{
    return widget.window() == &window && widget.isVisible() && widget.isEnabled() &&
           (widget.focusPolicy() & Qt::TabFocus) && widget.focusProxy() == nullptr;
}

/// The stop that holds the focus, or contains the widget that does.
std::ptrdiff_t currentStop(const std::vector<QWidget*>& stops)
{
    for (const QWidget* focused = QApplication::focusWidget(); focused; focused = focused->parentWidget()) {
        const auto found = std::ranges::find(stops, focused);
        if (found != stops.end())
            return found - stops.begin();
    }
    return -1;
}

/// Room kept between a field scrolled into view and the scroll area's edge.
constexpr int fieldClearance = 4;

/// What shows whole when `stop` has the focus: the well that frames it (a
/// colour's swatch, a number's text), else the stop itself.
QWidget& wholeFieldOf(QWidget& stop)
{
    for (QWidget* widget = &stop; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (auto* well = qobject_cast<Field*>(widget))
            return *well;
    return stop;
}

} // namespace

void scrollIntoView(QWidget& stop)
{
    QWidget& shown = wholeFieldOf(stop);
    for (QWidget* parent = shown.parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget() && area->widget()->isAncestorOf(&shown))
            area->ensureWidgetVisible(&shown, 0, fieldClearance);
}

std::vector<std::size_t> sorted(const std::vector<Place>& places)
{
    std::vector<std::size_t> waiting(places.size());
    std::iota(waiting.begin(), waiting.end(), std::size_t{0});
    std::ranges::stable_sort(waiting, [&places](std::size_t a, std::size_t b) {
        const Place& p = places[a];
        const Place& q = places[b];
        return p.region != q.region ? p.region < q.region : p.rect.top() < q.rect.top();
    });
    // The topmost stop left in the first region left starts a row; every
    // stop of its region that shares a row with it joins; the row reads
    // from the left.
    std::vector<std::size_t> result;
    while (!waiting.empty()) {
        const Place& first = places[waiting.front()];
        std::vector<std::size_t> row;
        std::vector<std::size_t> rest;
        for (const std::size_t index : waiting) {
            const bool joins = index == waiting.front() ||
                               (places[index].region == first.region && shareARow(places[index].rect, first.rect));
            (joins ? row : rest).push_back(index);
        }
        std::ranges::stable_sort(row, [&places](std::size_t a, std::size_t b) { return places[a].rect.left() < places[b].rect.left(); });
        result.insert(result.end(), row.begin(), row.end());
        waiting = std::move(rest);
    }
    return result;
}

std::vector<QWidget*> stops(QWidget& window, const std::vector<QWidget*>& regions)
{
    std::vector<QWidget*> candidates;
    std::vector<Place> places;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!isStop(*widget, window))
            continue;
        candidates.push_back(widget);
        places.push_back({regionOf(*widget, regions), QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())});
    }
    std::vector<QWidget*> ordered;
    for (const std::size_t index : sorted(places))
        ordered.push_back(candidates[index]);
    return ordered;
}

bool moveFocus(QWidget& window, const std::vector<QWidget*>& regions, bool forward)
{
    const std::vector<QWidget*> all = stops(window, regions);
    if (all.empty())
        return false;
    const auto count = static_cast<std::ptrdiff_t>(all.size());
    const std::ptrdiff_t current = currentStop(all);
    const std::ptrdiff_t next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    QWidget& stop = *all[static_cast<std::size_t>(next)];
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QApplication::focusWidget() == &stop) {
        // The only stop, holding the focus since the window opened: the Tab
        // that comes round to it still shows that the keyboard is there.
        QFocusEvent reached(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(&stop, &reached);
    } else {
        stop.setFocus(reason);
    }
    scrollIntoView(stop);
    return true;
}

} // namespace zoetra::readingOrder
