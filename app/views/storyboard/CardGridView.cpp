#include "app/views/storyboard/CardGridView.hpp"

#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/RowPasses.hpp"
#include "app/views/storyboard/CardGrid.hpp"
#include "app/views/storyboard/CardShadows.hpp"
#include "app/views/storyboard/LazyCard.hpp"
#include "app/views/storyboard/NewSceneCard.hpp"
#include "app/views/storyboard/StoryboardCard.hpp"
#include "app/views/storyboard/StoryboardCardsModel.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace zoetra {
namespace {

/// The widgets of `root` that Tab stops at, in their focus-chain order, `root` first when it is one.
std::vector<QWidget*> tabStops(QWidget& root)
{
    std::vector<QWidget*> stops;
    if (root.focusPolicy() & Qt::TabFocus)
        stops.push_back(&root);
    for (QWidget* next = root.nextInFocusChain(); next != &root; next = next->nextInFocusChain())
        if (root.isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
            stops.push_back(next);
    return stops;
}

} // namespace

CardGridView::CardGridView(const StoryboardConcerns& concerns, StoryboardCardsModel& cards, QWidget* parent)
    : QScrollArea(parent), concerns_(concerns), cards_(cards), grid_(new QWidget), newScene_(new NewSceneCard(concerns))
{
    grid_->setLayout(new AdaptiveGrid(cardGrid));
    accessibleRole::set(*grid_, QAccessible::List);
    grid_->setAccessibleName(QStringLiteral("Scenes"));
    setWidget(grid_);
    // The scroll area fills its widget's background; the board's grey shows through.
    grid_->setAutoFillBackground(false);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The cards are the stops; the board scrolls to the one the keyboard is on.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Nothing here fills a background: the board's grey shows through. (A style
    // sheet would do the same but make every card's widgets slow to polish.)
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    insertPlaces(0, cards_.rowCount() - 1);
    connect(&cards_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insertPlaces(first, last); });
    connect(&cards_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { removePlaces(first, last); });
    connect(&cards_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int to) { movePlace(from, to); });
    connect(&cards_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { presentRows(first.row(), last.row()); });

    // Places move when the grid is laid out or scrolled; the cards that come
    // into view are built once the layout has settled.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardGridView::buildCardsInView);
    grid_->installEventFilter(this);
    viewport()->installEventFilter(this);
    // A focused card's neighbours are built, so Tab and Shift+Tab reach them
    // rather than jumping over the places not built yet.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !grid_->isAncestorOf(now))
            return;
        int row = static_cast<int>(places_.size());
        for (QWidget* up = now; up && up != grid_; up = up->parentWidget())
            if (const auto found = std::find(places_.begin(), places_.end(), up); found != places_.end())
                row = static_cast<int>(found - places_.begin());
        for (const int neighbour : {row - 1, row + 1})
            if (neighbour >= 0 && neighbour < static_cast<int>(places_.size()))
                build(*places_[static_cast<std::size_t>(neighbour)]);
    });
}

void CardGridView::insertPlaces(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        auto* place = new LazyCard([this, sceneId = cards_.entry(row).sceneId] {
            auto* card = new StoryboardCard(concerns_, sceneId);
            card->installEventFilter(this);
            connect(card, &StoryboardCard::hoverProgressChanged, grid_, [this, card] {
                grid_->update(cardShadows::reach(cardRect(*card), 1).toAlignedRect());
            });
            return card;
        });
        place->installEventFilter(this);
        places_.insert(places_.begin() + row, place);
    }
    arrange();
}

void CardGridView::removePlaces(int first, int last)
{
    for (auto place = places_.begin() + first; place != places_.begin() + last + 1; ++place) {
        (*place)->hide();
        (*place)->deleteLater();
    }
    places_.erase(places_.begin() + first, places_.begin() + last + 1);
    arrange();
}

void CardGridView::movePlace(int from, int to)
{
    // `to` is the row the place goes before, counted before the move.
    LazyCard* place = places_[static_cast<std::size_t>(from)];
    places_.erase(places_.begin() + from);
    places_.insert(places_.begin() + (to > from ? to - 1 : to), place);
    arrange();
}

void CardGridView::presentRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        if (StoryboardCard* card = cardAt(row))
            card->present(cards_.entry(row));
}

void CardGridView::arrange()
{
    // Taking items out of the layout leaves the widgets as they are (parent,
    // focus, a mouse grab); only their places change.
    QLayout& layout = *grid_->layout();
    while (layout.count() > 0)
        delete layout.takeAt(0);
    for (LazyCard* place : places_)
        layout.addWidget(place);
    layout.addWidget(newScene_);
    orderTabChain();
    // The cards in view are there straight away.
    buildCardsInView();
}

bool CardGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::Paint)
        paintShadows(static_cast<QPaintEvent*>(event)->rect());
    // A shadow reaches past its card: where a place moves or grows, the grid repaints round it.
    if (qobject_cast<LazyCard*>(watched) && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        grid_->update();
    if ((watched == grid_ || watched == viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, &CardGridView::buildCardsInView, Qt::QueuedConnection);
    if (event->type() == QEvent::KeyPress)
        if (auto* card = qobject_cast<StoryboardCard*>(watched); card && card->hasFocus())
            if (const int row = cards_.row(card->sceneId()); row >= 0)
                return moveFocus(row, static_cast<QKeyEvent*>(event)->key());
    return QScrollArea::eventFilter(watched, event);
}

void CardGridView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The board switches to the grid after the rows came: the cards in view are there at once.
    buildCardsInView();
}

bool CardGridView::moveFocus(int row, int key)
{
    const int columns = AdaptiveGrid::columns(cardGrid, grid_->width() - 2 * cardGrid.padding).count;
    int target = row;
    switch (key) {
    case Qt::Key_Left: target = row - 1; break;
    case Qt::Key_Right: target = row + 1; break;
    case Qt::Key_Up: target = row - columns; break;
    case Qt::Key_Down: target = std::min(row + columns, cards_.rowCount()); break;
    default: return false;
    }
    if (target < 0)
        return true;
    if (target >= cards_.rowCount()) {
        newScene_->prompt()->setFocus(Qt::TabFocusReason);
        ensureWidgetVisible(newScene_);
        return true;
    }
    focusCard(target);
    return true;
}

void CardGridView::focusCard(int row)
{
    LazyCard& place = *places_[static_cast<std::size_t>(row)];
    build(place);
    grid_->layout()->activate();
    ensureWidgetVisible(&place, 0, 0);
    place.content()->setFocus(Qt::TabFocusReason);
}

void CardGridView::buildCardsInView()
{
    if (!grid_->isVisible())
        return;
    grid_->layout()->activate();
    const QRect inView(grid_->mapFrom(viewport(), QPoint(0, 0)), QSize(viewport()->width(), 2 * viewport()->height()));
    // Chosen first and built after: each card built moves the places after it.
    std::vector<LazyCard*> coming;
    for (LazyCard* place : places_)
        if (!place->content() && place->geometry().intersects(inView))
            coming.push_back(place);
    for (LazyCard* place : coming)
        build(*place);
}

void CardGridView::build(LazyCard& place)
{
    if (place.content())
        return;
    place.build();
    const int row = static_cast<int>(std::find(places_.begin(), places_.end(), &place) - places_.begin());
    static_cast<StoryboardCard*>(place.content())->present(cards_.entry(row));
    orderTabChain();
}

void CardGridView::orderTabChain()
{
    // Cards are built in any order and each joins the end of the window's
    // chain; put the built ones back in the rows' order, the new-scene card last.
    std::vector<QWidget*> stops;
    for (int row = 0; row < static_cast<int>(places_.size()); ++row)
        if (StoryboardCard* card = cardAt(row))
            std::ranges::copy(tabStops(*card), std::back_inserter(stops));
    std::ranges::copy(tabStops(*newScene_), std::back_inserter(stops));
    for (std::size_t at = 1; at < stops.size(); ++at)
        QWidget::setTabOrder(stops[at - 1], stops[at]);
}

void CardGridView::paintShadows(const QRect& dirty)
{
    QPainter painter(grid_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    std::vector<std::pair<QRectF, double>> shadows;
    for (int row = 0; row < static_cast<int>(places_.size()); ++row) {
        const StoryboardCard* card = cardAt(row);
        if (!card || !card->isVisible())
            continue;
        const QRectF shape = cardRect(*card);
        if (cardShadows::reach(shape, card->hoverProgress()).intersects(dirty))
            shadows.emplace_back(shape, card->hoverProgress());
    }
    // A working shimmer on a card repaints the shadow beneath it on every frame.
    paintInRowPasses(painter, dirty, [&] {
        for (const auto& [shape, hover] : shadows)
            cardShadows::paint(painter, shape, hover);
    });
}

QRectF CardGridView::cardRect(const StoryboardCard& card) const
{
    return QRectF(card.mapTo(grid_, QPoint(0, 0)), card.size());
}

StoryboardCard* CardGridView::cardAt(int row) const
{
    return qobject_cast<StoryboardCard*>(places_[static_cast<std::size_t>(row)]->content());
}

std::vector<StoryboardCard*> CardGridView::cards() const
{
    std::vector<StoryboardCard*> shown;
    for (int row = 0; row < static_cast<int>(places_.size()); ++row)
        if (StoryboardCard* card = cardAt(row))
            shown.push_back(card);
    return shown;
}

StoryboardCard* CardGridView::card(const std::string& sceneId) const
{
    const int row = cards_.row(sceneId);
    return row < 0 ? nullptr : cardAt(row);
}

} // namespace zoetra
