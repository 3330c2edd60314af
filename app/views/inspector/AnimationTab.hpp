#pragma once

#include "app/views/inspector/InspectorServices.hpp"

#include <QScrollArea>

#include <string>

namespace zoetra {
class AgentAvailability;
class AgentTurns;
class Conversation;
class EditHistory;
class EditorNavigation;
class LayerEdits;
class LayerMotion;
class OpenProject;
class ProjectFiles;
class SceneEdits;
class SceneMotion;
class Selection;

/// The sidebar's Animation tab: when and how the selection moves. For a
/// selected layer its motion (`LayerMotion`), else for the selected scene the
/// scene's motion (`SceneMotion`), else nothing. A view is kept while it
/// shows the same layer or scene and follows the model's changes; another
/// selection builds a new one.
class AnimationTab : public QScrollArea {
    Q_OBJECT
public:
    /// The model's concerns the tab and the views in it draw from and act through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        SceneEdits& sceneEdits;
        EditHistory& editHistory;
        ProjectFiles& projectFiles;
        const Conversation& conversation;
        const AgentAvailability& agentAvailability;
        AgentTurns& turns;
    };

    AnimationTab(const Concerns& concerns, InspectorServices services, QWidget* parent = nullptr);

    /// The view on screen; null when it shows something else or nothing.
    LayerMotion* layerMotion() const;
    SceneMotion* sceneMotion() const;

private:
    void refresh();
    void replace(QWidget* view, std::string key);

    Concerns concerns_;
    InspectorServices services_;
    QWidget* shown_ = nullptr;
    /// "layer:" or "scene:" and the id of what `shown_` shows.
    std::string shownKey_;
};

} // namespace zoetra
