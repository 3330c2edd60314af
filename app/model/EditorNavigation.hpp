#pragma once

#include "app/model/ViewSelection.hpp"
#include "kit/core/history/Checkpoint.hpp"
#include "kit/core/timing/LayerRef.hpp"
#include "kit/web/player/PreviewEvent.hpp"

#include <memory>
#include <optional>
#include <string>

namespace zoetra {

class Builds;
class DesktopServices;
class EditHistory;
class LayerEdits;
class Playback;
class OpenProject;
class Selection;
class WindowState;

/// How the user moves through the open project: the scene and the layer on
/// screen, the preview's mode, the chat's scope, the inline text edit, what the
/// live preview reports, and the moves through the edit history.
///
/// Each operation keeps the concerns it touches in step: a new scene ends the
/// text edit and refreshes the history position, a new preview mode stops
/// playback, a history move pauses it.
///
/// It keeps no state of its own. Confined to the main thread.
class EditorNavigation {
public:
    /// The concerns it moves, all owned by the model and outliving it.
    struct Concerns {
        OpenProject& openProject;
        Selection& selection;
        WindowState& windowState;
        Playback& playback;
        EditHistory& history;
        Builds& builds;
        const LayerEdits& layerEdits;
    };

    EditorNavigation(Concerns concerns, std::shared_ptr<DesktopServices> desktop);

    // ---- Scenes ----
    /// Selects a scene; a different one also ends the inline text edit and
    /// turns the history's moves to its scope.
    void setSelectedSceneID(std::optional<std::string> value);
    /// Selects the scene the documents leave on screen, the selected one being
    /// gone (or none yet): no choice of the person, so the history's moves keep
    /// their scope.
    void followDocumentsToScene(std::optional<std::string> value);
    /// Shows the scene in the scene preview from its start; the scene already
    /// selected keeps its playhead. A running scene loop follows the new scene.
    void selectScene(std::string sceneId);
    /// Leaves the whole video for one scene: the named one from its start, or,
    /// without a name or with an unknown one, the scene under the video time at
    /// the matching scene time.
    void editSceneAtVideoTime(std::optional<std::string> sceneId);
    /// Shows the scene alone in the editor.
    void openSceneForEditing(const std::string& sceneId);

    // ---- Layers ----
    /// Selects a layer of the selected scene, or none. A different layer ends
    /// the inline text edit and moves the sidebar from the chat to the design
    /// tab; any selection ends text editing in the active window.
    void select(std::optional<LayerRef> layer);
    /// Ends the layer selection on the stage: no selected layer, no selection
    /// box, no inline text edit. Unlike `select`, leaves the keyboard focus alone.
    void clearLayerSelection();
    /// Selects `layer` and, when it has a text parameter, pauses playback and
    /// opens the inline text editor on it.
    void beginTextEdit(const LayerRef& layer);

    // ---- The window's views ----
    /// Stops playback and clears the layer selection when the mode changes; the
    /// whole video starts at the selected scene.
    void setPreviewMode(PreviewMode value);
    /// Turns the history's moves to the newly shown scope.
    void setChatScope(ChatScope value);
    /// Applies one event of the live preview.
    void handlePreview(const PreviewEvent& event);

    // ---- History moves ----
    /// Moves the scope on screen one version back or forward, or to `target`,
    /// pausing playback; nothing while its agent turn runs.
    void undo();
    void redo();
    void restore(Checkpoint target);

private:
    /// Selects a scene; a different one ends the inline text edit. Whether it did.
    bool showScene(std::optional<std::string> value);

    OpenProject& openProject_;
    Selection& selection_;
    WindowState& windowState_;
    Playback& playback_;
    EditHistory& history_;
    Builds& builds_;
    const LayerEdits& layerEdits_;
    std::shared_ptr<DesktopServices> desktop_;
};

} // namespace zoetra
