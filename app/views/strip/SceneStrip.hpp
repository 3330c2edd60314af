#pragma once

#include "app/views/strip/SceneStripModel.hpp"

#include <QWidget>

#include <map>
#include <string>

class QScrollArea;

namespace zoetra {

class AddSceneCard;
class AgentTurns;
class Builds;
class Conversation;
class DropMarker;
class EditorNavigation;
class Generation;
class KeyedList;
class Playback;
class OpenProject;
class RowKeyboard;
class SceneCard;
class SceneEdits;
class Selection;
class TransitionButton;
class WindowState;

/// The row of scene cards along the foot of the Edit workspace, scrolling
/// sideways: one card per scene in timeline order, the transition button on
/// every cut between two of them, and the "New scene" card at the end. Cards
/// and buttons are kept per scene id, following the strip's list model, so a
/// reorder moves them and they keep their own state. It reads every card's
/// look from the model on every change.
///
/// The cards are one keyboard list: Left and Right (Home, End) move between
/// them and do what a click does, and the selected card is the current one.
class SceneStrip : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the strip and its cards draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        WindowState& windowState;
        Playback& playback;
        EditorNavigation& navigation;
        SceneEdits& sceneEdits;
        const Builds& builds;
        const Conversation& conversation;
        const Generation& generation;
        AgentTurns& turns;
    };

    explicit SceneStrip(const Concerns& concerns, QWidget* parent = nullptr);

    /// Shows the model's scenes again.
    void refresh();

    /// The cards in strip order.
    std::vector<SceneCard*> cards() const;
    SceneCard* card(const std::string& sceneId) const;
    /// The button on the cut after `sceneId`; null for the last scene.
    TransitionButton* transitionButton(const std::string& sceneId) const;
    AddSceneCard& addSceneCard() const { return *addCard_; }
    DropMarker& dropMarker() const { return *marker_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    SceneStripModel& scenes() { return scenes_; }
    RowKeyboard& keyboard() const { return *keyboard_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeItem(const QString& key);
    void updateItem(QWidget* item, const QString& key);
    void followDropTarget(SceneCard* card, bool targeted);
    /// The row of the card that holds `widget`, or -1.
    int rowOf(QWidget* widget) const;

    Concerns concerns_;
    SceneStripModel scenes_;
    QScrollArea* scroll_;
    KeyedList* items_;
    AddSceneCard* addCard_;
    DropMarker* marker_;
    RowKeyboard* keyboard_;
    /// The index of each scene id, as of the last refresh.
    std::map<std::string, long long> indexOf_;
};

} // namespace zoetra
