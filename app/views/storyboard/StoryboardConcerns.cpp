#include "app/views/storyboard/StoryboardConcerns.hpp"

#include "app/session/AppModel.hpp"

#include <algorithm>

namespace zoetra {

StoryboardConcerns StoryboardConcerns::of(AppModel& model)
{
    return {
        .openProject = model.openProject(),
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

bool StoryboardConcerns::draftingEnded() const
{
    const std::string project = SessionScope::project().key();
    const auto chat = conversation.chats().find(project);
    const bool asked = chat != conversation.chats().end() &&
                       std::any_of(chat->second.begin(), chat->second.end(),
                                   [](const ChatItem& item) { return item.kind == ChatItem::Kind::user; });
    return asked && !conversation.busyScopes().contains(project);
}

} // namespace zoetra
