#include "app/views/inspector/InspectorConcerns.hpp"

#include "app/session/AppModel.hpp"

namespace zoetra {

InspectorConcerns InspectorConcerns::of(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
        .sceneEdits = model.sceneEdits(),
        .music = model.music(),
        .editHistory = model.editHistory(),
        .projectFiles = model.projectFiles(),
        .conversation = model.conversation(),
        .agentAvailability = model.agentAvailability(),
        .turns = model.turns(),
    };
}

} // namespace zoetra
