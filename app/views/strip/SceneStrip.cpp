/*
 * Builds the sideways-scrolling row of scene cards and keeps it in step with the model. Signals
 * from the project, conversation, generation, builds, selection, window state and playback lead to
 * refresh(), which turns the list model's rows into string keys, one for each scene and one for
 * each cut between two. KeyedList gets its widgets for those keys from makeItem() and has them
 * filled by updateItem(), which gathers a card's Look afresh from the model. refresh() fills
 * indexOf_ before it sets the keys, because updateItem() looks scene ids up there.
 */
#include "app/views/strip/SceneStrip.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/Builds.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/kit/RowKeyboard.hpp"
#include "app/views/strip/AddSceneCard.hpp"
#include "app/views/strip/DropMarker.hpp"
#include "app/views/strip/SceneCard.hpp"
#include "app/views/strip/SceneStripPlan.hpp"
#include "app/views/strip/TransitionButton.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zoetra {
namespace {

constexpr int sceneStripSpacing = 6;
constexpr int sceneStripPaddingX = 16;
constexpr int sceneStripPaddingY = 10;
/// Grey at white level 0.965.
const QColor sceneStripBackground(246, 246, 246);

// One scene id can stand in two keys, so the prefix tells a card from the cut after it: scenes a,
// b and c give scene:a, cut:a, scene:b, cut:b, scene:c.
const QString sceneCardKeyPrefix = QStringLiteral("scene:");
const QString sceneCutKeyPrefix = QStringLiteral("cut:");

// Drops the prefix by its length alone, without checking that the key has it, so the caller must
// first know which kind of key it holds: "scene:a1" with the six-character card prefix gives "a1".
std::string sceneStripKeyedId(const QString& key, const QString& prefix)
{
    return key.mid(prefix.size()).toStdString();
}

/// The transition button in a column as tall as the row, lifted level with the card pictures.
QWidget* liftedTransitionButton(TransitionButton* button)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    // The two stretches share the free height equally, so a bottom margin of twice the lift raises
    // the button's centre by exactly one lift.
    column->setContentsMargins(0, 0, 0, 2 * TransitionButton::lift);
    column->addStretch(1);
    column->addWidget(button);
    column->addStretch(1);
    return holder;
}

} // namespace

// Members are built in the order the header declares them: marker_ and keyboard_ take items_, so
// items_ comes first. indexOf_ is declared last and does not exist yet while the list and the
// keyboard are built, so no key may be set before the constructor's body.
SceneStrip::SceneStrip(const Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      scenes_(concerns.openProject, concerns.selection, concerns.windowState, concerns.playback), scroll_(new QScrollArea),
      items_(new KeyedList([this](const QString& key) { return makeItem(key); },
                           [this](QWidget* item, const QString& key) { updateItem(item, key); }, new QHBoxLayout)),
      addCard_(new AddSceneCard), marker_(new DropMarker(items_)),
      keyboard_(new RowKeyboard(
          *items_, scenes_, Qt::Horizontal,
          [this](int row) { return static_cast<QWidget*>(card(scenes_.at(row).sceneId)); },
          [this](QWidget* widget) { return rowOf(widget); }))
{
    accessibleRole::set(*items_, QAccessible::List);
    items_->setAccessibleName(QStringLiteral("Scenes"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, sceneStripBackground);
    setPalette(background);
    items_->setSpacing(sceneStripSpacing);
    items_->layout()->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(sceneStripPaddingX, sceneStripPaddingY, sceneStripPaddingX, sceneStripPaddingY);
    row->setSpacing(sceneStripSpacing);
    row->addWidget(items_);
    // The add card stands beside the keyed list, not in it, so new keys never touch it and it
    // stays after the last scene.
    row->addWidget(addCard_, 0, Qt::AlignVCenter);
    // Takes the spare width, so a few cards stay at the left instead of spreading out.
    row->addStretch(1);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAccessibleName(QStringLiteral("Scenes"));
    // The cards are the stops; the strip scrolls to the one the keyboard is on.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // A hidden scroll bar still holds the range and the value; eventFilter() scrolls through it.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content);
    scroll_->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns the content's background fill on, so this has to come after
    // it for the strip's own grey to show through.
    content->setAutoFillBackground(false);
    // Wheel events over the cards' empty space arrive at the viewport, not at the strip, so the
    // filter is set there.
    scroll_->viewport()->installEventFilter(this);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll_);

    connect(addCard_, &AddSceneCard::clicked, this, [this] { concerns_.sceneEdits.addScene(); });
    // The keyboard acts through the card's own click(), so both ways of choosing a scene share one
    // path, in whole-video mode too.
    connect(keyboard_, &RowKeyboard::moved, this, [this](int row) {
        if (SceneCard* moved = card(scenes_.at(row).sceneId))
            moved->click();
    });
    // scenes_ connected to this signal in its own constructor, and Qt calls slots in the order
    // they were connected, so its rows already match the project when refresh() reads them.
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    for (auto changed : {&Conversation::busyScopesChanged, &Conversation::liveEditedScenesChanged})
        connect(&concerns_.conversation, changed, this, &SceneStrip::refresh);
    connect(&concerns_.windowState, &WindowState::previewModeChanged, this, &SceneStrip::refresh);
    connect(&concerns_.generation, &Generation::scenesChanged, this, &SceneStrip::refresh);
    for (auto changed : {&Builds::thumbnailsChanged, &Builds::buildErrorsChanged, &Builds::runtimeErrorsChanged})
        connect(&concerns_.builds, changed, this, &SceneStrip::refresh);
    connect(&concerns_.selection, &Selection::sceneIdChanged, this, &SceneStrip::refresh);
    // In whole-video mode the selection ring follows the scene under the video time.
    connect(&concerns_.playback, &Playback::videoTimeChanged, this, [this] {
        if (concerns_.windowState.previewMode() == PreviewMode::video)
            refresh();
    });
    // The connections above report later changes only; this call shows the scenes that are there
    // at the start.
    refresh();
}

void SceneStrip::refresh()
{
    const std::vector<ResolvedScene>& scenes = concerns_.openProject.scenes();
    // Rebuilt in full, since one scene added, removed or moved can shift the index of many others.
    indexOf_.clear();
    for (std::size_t index = 0; index < scenes.size(); ++index)
        indexOf_.emplace(scenes[index].sceneId, static_cast<long long>(index));
    QStringList keys;
    const std::vector<SceneStripEntry>& rows = scenes_.rows();
    // A cut is keyed by the scene before it, so the last scene gets none: three scenes give five
    // keys, a single scene gives one, and no scenes give an empty list.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QString id = QString::fromStdString(rows[row].sceneId);
        keys << sceneCardKeyPrefix + id;
        if (row + 1 < rows.size())
            keys << sceneCutKeyPrefix + id;
    }
    items_->setKeys(keys);
    // The keyboard finds a row's card through items_, so the keys must be set first. The row is -1
    // when no card is selected.
    keyboard_->setCurrentRow(scenes_.selectedRow());
}

QWidget* SceneStrip::makeItem(const QString& key)
{
    // Whatever does not start with the cut prefix is made as a card. The lookups that cast a list
    // item to SceneCard rely on this pairing of prefix and widget type.
    if (key.startsWith(sceneCutKeyPrefix))
        return liftedTransitionButton(new TransitionButton(concerns_.openProject, concerns_.sceneEdits,
                                                                sceneStripKeyedId(key, sceneCutKeyPrefix)));
    auto* card = new SceneCard({.openProject = concerns_.openProject,
                                .selection = concerns_.selection,
                                .windowState = concerns_.windowState,
                                .playback = concerns_.playback,
                                .navigation = concerns_.navigation},
                               concerns_.sceneEdits, sceneStripKeyedId(key, sceneCardKeyPrefix));
    // The captured card is also the sender, so the connection ends when the card is destroyed and
    // the lambda never holds a dangling pointer.
    connect(card, &SceneCard::dropTargetChanged, this,
            [this, card](bool targeted) { followDropTarget(card, targeted); });
    return card;
}

void SceneStrip::updateItem(QWidget* item, const QString& key)
{
    // The item under a cut key is the holder made by liftedTransitionButton(), so the button has
    // to be looked up as its child.
    if (key.startsWith(sceneCutKeyPrefix)) {
        item->findChild<TransitionButton*>()->refresh();
        return;
    }
    auto* card = static_cast<SceneCard*>(item);
    // at() throws for an id that the last refresh() did not index, so this may run only for keys
    // that match indexOf_.
    const long long index = indexOf_.at(card->sceneId());
    const ResolvedScene& scene = concerns_.openProject.scenes()[static_cast<std::size_t>(index)];
    const std::optional<std::string> selected =
        sceneStripPlan::selectedCard(concerns_.windowState.previewMode(), concerns_.selection.sceneId(),
                                      concerns_.playback.sceneAtVideoTime());
    const Builds& builds = concerns_.builds;
    const auto thumbnail = builds.thumbnails().find(scene.sceneId);
    SceneCard::Look look;
    look.index = index;
    look.sceneCount = concerns_.openProject.scenes().size();
    look.start = scene.start;
    look.name = QString::fromStdString(concerns_.openProject.sceneName(scene.sceneId));
    look.length = sceneStripPlan::lengthText(scene.duration);
    look.background = colorText::color(QString::fromStdString(scene.background));
    // A null image stands for a scene that has no thumbnail yet.
    look.thumbnail = thumbnail == builds.thumbnails().end() ? QImage() : thumbnail->second;
    // This compares an optional with a string: an empty optional equals no id, so without a
    // selected scene no card is marked.
    look.selected = selected == scene.sceneId;
    look.failing = builds.buildErrors().contains(scene.sceneId) || builds.runtimeErrors().contains(scene.sceneId);
    look.working = concerns_.turns.isWorking(scene.sceneId);
    card->present(std::move(look));
}

// Walks the keys rather than the child widgets, which gives strip order and leaves the cuts out.
std::vector<SceneCard*> SceneStrip::cards() const
{
    std::vector<SceneCard*> cards;
    for (const QString& key : items_->keys())
        if (key.startsWith(sceneCardKeyPrefix))
            cards.push_back(static_cast<SceneCard*>(items_->row(key)));
    return cards;
}

SceneCard* SceneStrip::card(const std::string& sceneId) const
{
    return static_cast<SceneCard*>(items_->row(sceneCardKeyPrefix + QString::fromStdString(sceneId)));
}

TransitionButton* SceneStrip::transitionButton(const std::string& sceneId) const
{
    QWidget* holder = items_->row(sceneCutKeyPrefix + QString::fromStdString(sceneId));
    return holder ? holder->findChild<TransitionButton*>() : nullptr;
}

// Climbs from a widget, perhaps one deep inside a card, to the first SceneCard above it. The climb
// ends at items_ or at a null parent, so a transition button, a widget outside the list and null
// all give -1.
int SceneStrip::rowOf(QWidget* widget) const
{
    for (; widget && widget != items_; widget = widget->parentWidget())
        if (auto* held = qobject_cast<SceneCard*>(widget))
            return scenes_.find(held->sceneId());
    return -1;
}

void SceneStrip::followDropTarget(SceneCard* card, bool targeted)
{
    if (targeted)
        marker_->showAt(card->geometry());
    else
        marker_->hide();
}

bool SceneStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The strip only scrolls sideways, so an upright wheel turn moves it sideways.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar* bar = scroll_->horizontalScrollBar();
        // A sideways delta wins over an upright one. A usual wheel notch is 120 units, so one
        // notch up lowers the value by 60 and shows what lies further left; setValue() clamps at
        // both ends.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 2);
        // Marks the event as handled, so the scroll area does not act on the same turn as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zoetra
