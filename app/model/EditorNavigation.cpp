/*
 * Carries out navigation as short, ordered runs of calls on the objects handed to the constructor.
 * Scene changes funnel through `showScene`, whose result tells the caller whether the scene
 * differed, so the history is touched just for a real change. Preview events go into the same
 * `select` and `beginTextEdit` that other callers use. The order inside a method matters:
 * selecting can end a text edit, and selecting a different scene rewinds the playhead, so opening
 * the editor and seeking to a given time come last.
 */
#include "app/model/EditorNavigation.hpp"

#include "app/model/Builds.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace zoetra {

EditorNavigation::EditorNavigation(Concerns concerns, std::shared_ptr<DesktopServices> desktop)
    : openProject_(concerns.openProject), selection_(concerns.selection), windowState_(concerns.windowState),
      playback_(concerns.playback), history_(concerns.history), builds_(concerns.builds),
      layerEdits_(concerns.layerEdits), desktop_(std::move(desktop))
{
}

// ---- Scenes ----

void EditorNavigation::setSelectedSceneID(std::optional<std::string> value)
{
    if (showScene(std::move(value)))
        history_.turnToScopeOnScreen();
}

void EditorNavigation::followDocumentsToScene(std::optional<std::string> value)
{
    if (showScene(std::move(value)))
        history_.refresh();
}

bool EditorNavigation::showScene(std::optional<std::string> value)
{
    if (value == selection_.sceneId())
        return false;
    // The inline edit belongs to a layer of the scene being left, so it ends while that scene is
    // still the selected one.
    windowState_.endTextEdit();
    selection_.selectScene(std::move(value));
    return true;
}

void EditorNavigation::selectScene(std::string sceneId)
{
    // Without this return the seek below would rewind a scene that is already open.
    if (selection_.sceneId() == sceneId)
        return;
    setSelectedSceneID(std::move(sceneId));
    playback_.seekScene(0);
}

void EditorNavigation::editSceneAtVideoTime(std::optional<std::string> sceneId)
{
    const ResolvedScene* named = nullptr;
    if (sceneId) {
        const auto found = std::find_if(openProject_.scenes().begin(), openProject_.scenes().end(),
                                        [&](const ResolvedScene& scene) { return scene.sceneId == *sceneId; });
        named = found == openProject_.scenes().end() ? nullptr : &*found;
    }
    // An unknown name falls back to the scene under the video time, and there may be none, in
    // which case nothing changes.
    const ResolvedScene* scene = named ? named : playback_.sceneAtVideoTime();
    if (!scene)
        return;
    // A named scene opens at its start, even when the name was not found.
    const double playhead = sceneId ? 0 : std::clamp(playback_.videoTime() - scene->start, 0.0, scene->duration);
    // The id is copied, and the playhead worked out, before the mode and the selection change, so
    // nothing reads through `scene` afterwards. At video time 12.5 in a scene starting at 10, the
    // playhead is 2.5.
    std::string id = scene->sceneId;
    setPreviewMode(PreviewMode::scene);
    selectScene(std::move(id));
    // `selectScene` rewinds a newly selected scene to 0 and leaves an already selected one where
    // it was; this seek sets the wanted time in both cases.
    playback_.seekScene(playhead);
}

void EditorNavigation::openSceneForEditing(const std::string& sceneId)
{
    windowState_.showWorkspace(WorkspaceTab::edit);
    setPreviewMode(PreviewMode::scene);
    selectScene(sceneId);
}

// ---- Layers ----

void EditorNavigation::select(std::optional<LayerRef> layer)
{
    const bool changes = selection_.selectLayer(std::move(layer));
    if (changes)
        windowState_.endTextEdit();
    // Deselecting stops here, so the sidebar tab and the desktop's text focus stay as they are.
    if (!selection_.layerRef())
        return;
    if (changes && windowState_.sidebarTab() == SidebarTab::chat)
        windowState_.showSidebarTab(SidebarTab::design);
    desktop_->endTextEditing();
}

void EditorNavigation::clearLayerSelection()
{
    selection_.clearLayerSelection();
    windowState_.endTextEdit();
}

void EditorNavigation::beginTextEdit(const LayerRef& layer)
{
    // Selecting comes first because it may end a running inline edit and also ends text editing on
    // the desktop; done later, it would close the editor opened below.
    select(layer);
    // A layer without a text parameter stays selected, and playback goes on.
    if (!layerEdits_.textParam(layer))
        return;
    playback_.pause();
    windowState_.beginTextEdit(layer.id);
}

// ---- The window's views ----

void EditorNavigation::setPreviewMode(PreviewMode value)
{
    // Asking for the mode already shown must not pause playback or drop the selected layer.
    if (value == windowState_.previewMode())
        return;
    playback_.pause();
    selection_.clearLayerSelection();
    // The whole video opens at the selected scene's start on the video clock, or at 0 when no
    // scene is selected.
    if (value == PreviewMode::video) {
        const ResolvedScene* scene = selection_.scene();
        playback_.seekVideo(scene ? scene->start : 0);
    }
    windowState_.showPreview(value);
}

void EditorNavigation::setChatScope(ChatScope value)
{
    if (windowState_.showChat(value))
        history_.turnToScopeOnScreen();
}

void EditorNavigation::handlePreview(const PreviewEvent& event)
{
    // The branch is picked at compile time for each event type. The final `else` takes whatever is
    // left and reads its `types`, so a new event kind needs a branch of its own above it.
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, PreviewEvent::RuntimeError>) {
                builds_.noteRuntimeError(value.scene, value.message);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::Select>) {
                select(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::EditText>) {
                beginTextEdit(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::SelectionBounds>) {
                selection_.showBounds(value.layer, value.rect);
            } else {
                openProject_.noteLayerTypes(value.types);
            }
        },
        event.value);
}

// ---- History moves ----

void EditorNavigation::undo()
{
    // Playback pauses only when the history reports that the move took place; a refused undo
    // leaves it running.
    if (history_.undo())
        playback_.pause();
}

void EditorNavigation::redo()
{
    if (history_.redo())
        playback_.pause();
}

void EditorNavigation::restore(Checkpoint target)
{
    if (history_.restore(std::move(target)))
        playback_.pause();
}

} // namespace zoetra
