#include "app/views/storyboard/StoryboardView.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/storyboard/BoardPlaceholders.hpp"
#include "app/views/storyboard/CardGridLayout.hpp"
#include "app/views/storyboard/LazyCard.hpp"
#include "app/views/storyboard/NewSceneCard.hpp"
#include "app/views/storyboard/StoryboardCard.hpp"
#include "app/views/storyboard/StoryboardHeader.hpp"

#include <QBoxLayout>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

namespace zoetra {
namespace {

/// The grid's key of the new-scene card: no scene id has a slash.
const QString newSceneKey = QStringLiteral("/new scene");

/// The board's light grey (white level 0.955).
QColor boardGrey() { return QColor::fromRgbF(0.955f, 0.955f, 0.955f); }

} // namespace

StoryboardView::StoryboardView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), header_(new StoryboardHeader(model)), contentArea_(new QStackedWidget),
      noStoryboard_(new NoStoryboard(model)), drafting_(new DraftingPlaceholder), scroll_(new QScrollArea),
      grid_(new KeyedList([this](const QString& key) { return makeGridItem(key); },
                          [this](QWidget* item, const QString& key) { presentGridItem(item, key); },
                          new CardGridLayout)),
      cardsWithoutScenes_(new CardsWithoutScenes(model))
{
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("QFrame { background: rgba(0, 0, 0, 26); border: none; }"));

    scroll_->setWidget(grid_);
    // The scroll area fills its widget's background; the board's grey shows through.
    grid_->setAutoFillBackground(false);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    contentArea_->addWidget(noStoryboard_);
    contentArea_->addWidget(drafting_);
    contentArea_->addWidget(scroll_);
    contentArea_->addWidget(cardsWithoutScenes_);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header_);
    stack->addWidget(divider);
    stack->addWidget(contentArea_, 1);

    for (auto changed : {&AppModel::projectChanged, &AppModel::scenesChanged, &AppModel::videoChanged,
                         &AppModel::storyboardChanged, &AppModel::briefChanged, &AppModel::generationChanged,
                         &AppModel::generatingScenesChanged, &AppModel::busyScopesChanged,
                         &AppModel::liveEditedScenesChanged, &AppModel::thumbnailsChanged,
                         &AppModel::agentInstallationChanged})
        connect(&model_, changed, this, &StoryboardView::refresh);
    // Places move when the grid is laid out or scrolled; the cards that come
    // into view are built once the layout has settled.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &StoryboardView::buildCardsInView);
    grid_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
    refresh();
}

bool StoryboardView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == grid_ || watched == scroll_->viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, &StoryboardView::buildCardsInView, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void StoryboardView::buildCardsInView()
{
    if (!grid_->isVisible())
        return;
    grid_->layout()->activate();
    const QWidget& viewport = *scroll_->viewport();
    const QRect inView(grid_->mapFrom(&viewport, QPoint(0, 0)), QSize(viewport.width(), 2 * viewport.height()));
    // Chosen first and built after: each card built moves the places after it.
    std::vector<std::pair<LazyCard*, QString>> coming;
    for (const QString& key : grid_->keys())
        if (auto* place = qobject_cast<LazyCard*>(grid_->row(key)); place && !place->content() &&
                                                                   place->geometry().intersects(inView))
            coming.emplace_back(place, key);
    for (const auto& [place, key] : coming) {
        place->build();
        presentGridItem(place, key);
    }
}

void StoryboardView::refresh()
{
    header_->refresh();
    noStoryboard_->refresh();
    cardsWithoutScenes_->refresh();
    content_ = boardContent::content(model_.storyboard(), !model_.scenes().empty());
    contentArea_->setCurrentIndex(static_cast<int>(content_));
    entries_ = boardContent::entries(model_.scenes(), model_.storyboard());
    QStringList keys;
    for (const boardContent::Entry& entry : entries_)
        keys << QString::fromStdString(entry.sceneId);
    keys << newSceneKey;
    grid_->setKeys(keys);
    // The cards in view are there straight away.
    buildCardsInView();
}

QWidget* StoryboardView::makeGridItem(const QString& key)
{
    if (key == newSceneKey)
        return new NewSceneCard(model_);
    return new LazyCard([this, sceneId = key.toStdString()] { return new StoryboardCard(model_, sceneId); });
}

void StoryboardView::presentGridItem(QWidget* item, const QString& key)
{
    if (key == newSceneKey) {
        static_cast<NewSceneCard*>(item)->refresh();
        return;
    }
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const boardContent::Entry& candidate) { return candidate.sceneId == key.toStdString(); });
    auto* card = qobject_cast<StoryboardCard*>(static_cast<LazyCard*>(item)->content());
    if (card && entry != entries_.end())
        card->present(*entry);
}

std::vector<StoryboardCard*> StoryboardView::cards() const
{
    std::vector<StoryboardCard*> shown;
    for (const QString& key : grid_->keys())
        if (auto* place = qobject_cast<LazyCard*>(grid_->row(key)))
            if (auto* card = qobject_cast<StoryboardCard*>(place->content()))
                shown.push_back(card);
    return shown;
}

StoryboardCard* StoryboardView::card(const std::string& sceneId) const
{
    auto* place = qobject_cast<LazyCard*>(grid_->row(QString::fromStdString(sceneId)));
    return place ? qobject_cast<StoryboardCard*>(place->content()) : nullptr;
}

NewSceneCard* StoryboardView::newSceneCard() const { return qobject_cast<NewSceneCard*>(grid_->row(newSceneKey)); }

void StoryboardView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), boardGrey()); }

} // namespace zoetra
