#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace zoetra {

class OpenProject;
class SceneEdits;
class TransitionTile;

/// Sets the transition on the cut after one scene: a grid of tiles ("Cut",
/// then the five types) and, while a transition exists, its length (½ beat,
/// 1 beat, 2 beats, 1 bar). It keeps no copy of the transition: every change
/// goes to the scene edits and the picker shows what the timing then holds. A new
/// type keeps the current length; a plain cut turned into a transition gets 1 beat.
///
/// In the strip's popover it has its "Transition" title, 14 of padding and a
/// width of 240; embedded in another view it has neither and takes that view's width:
///
///   auto* picker = new TransitionPicker(openProject, sceneEdits, sceneId, /*embedded*/ true);
///   picker->setAfter(otherSceneId);   // when the view shows another scene
class TransitionPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 240;

    TransitionPicker(const OpenProject& openProject, SceneEdits& edits, std::string after, bool embedded,
                     QWidget* parent = nullptr);

    const std::string& after() const { return after_; }
    /// Shows the cut after another scene.
    void setAfter(std::string after);
    /// Reads the stored transition again; the picker does so on every change of the project.
    void refresh();

    /// "Cut", "Crossfade", "Push", "Zoom", "Blur", "Wipe".
    const std::vector<TransitionTile*>& tiles() const { return tiles_; }
    QComboBox& lengthMenu() const { return *lengthMenu_; }
    QWidget& lengthRow() const { return *lengthRow_; }
    /// Null when embedded.
    QLabel* title() const { return title_; }

private:
    QWidget* makeTileGrid();
    QWidget* makeLengthRow();
    void chooseType(const std::optional<std::string>& type);
    void chooseLength(int index);

    const OpenProject& openProject_;
    SceneEdits& edits_;
    std::string after_;
    QLabel* title_ = nullptr;
    std::vector<TransitionTile*> tiles_;
    QComboBox* lengthMenu_ = nullptr;
    QWidget* lengthRow_ = nullptr;
};

} // namespace zoetra
