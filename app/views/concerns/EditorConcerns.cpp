#include "app/views/concerns/EditorConcerns.hpp"

#include "app/session/AppModel.hpp"

namespace zoetra {

EditorConcerns EditorConcerns::of(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .windowState = model.windowState(),
        .playback = model.playback(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
        .sceneEdits = model.sceneEdits(),
        .music = model.music(),
        .beatSnap = model.beatSnap(),
        .builds = model.builds(),
        .conversation = model.conversation(),
        .generation = model.generation(),
        .agentAvailability = model.agentAvailability(),
        .turns = model.turns(),
    };
}

} // namespace zoetra
