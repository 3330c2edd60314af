#include "app/views/storyboard/StoryboardConcerns.hpp"

#include "app/session/AppModel.hpp"

namespace zoetra {

StoryboardConcerns StoryboardConcerns::of(AppModel& model)
{
    return {
        .timing = model.timing(),
        .builds = model.builds(),
        .conversation = model.conversation(),
        .generation = model.generation(),
        .agentAvailability = model.agentAvailability(),
        .turns = model.turns(),
        .navigation = model.navigation(),
        .sceneEdits = model.sceneEdits(),
        .videoGeneration = model.videoGeneration(),
        .storyboardRequests = model.storyboardRequests(),
    };
}

} // namespace zoetra
