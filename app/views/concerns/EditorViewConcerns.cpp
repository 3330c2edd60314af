#include "app/views/concerns/EditorViewConcerns.hpp"

#include "app/session/AppModel.hpp"

namespace zoetra {

PreviewStage::Concerns previewStageConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .windowState = model.windowState(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
        .builds = model.builds(),
        .conversation = model.conversation(),
        .generation = model.generation(),
        .agentAvailability = model.agentAvailability(),
        .turns = model.turns(),
    };
}

SceneStrip::Concerns sceneStripConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .windowState = model.windowState(),
        .playback = model.playback(),
        .navigation = model.navigation(),
        .sceneEdits = model.sceneEdits(),
        .builds = model.builds(),
        .conversation = model.conversation(),
        .generation = model.generation(),
        .turns = model.turns(),
    };
}

TimelinePanel::Concerns timelinePanelConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .windowState = model.windowState(),
        .playback = model.playback(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
        .music = model.music(),
        .beatSnap = model.beatSnap(),
        .builds = model.builds(),
        .conversation = model.conversation(),
    };
}

KeyboardShortcuts::Concerns keyboardShortcutConcerns(AppModel& model)
{
    return {
        .selection = model.selection(),
        .playback = model.playback(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
    };
}

} // namespace zoetra
