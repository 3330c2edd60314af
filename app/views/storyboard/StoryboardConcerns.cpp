/*
 * Tells a finished drafting turn from one not yet begun, using the project chat's items and the
 * busy scopes.
 */
#include "app/views/storyboard/StoryboardConcerns.hpp"

#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/chat/ChatItem.hpp"

#include <algorithm>

namespace zoetra {

bool StoryboardConcerns::draftingEnded() const
{
    const std::string project = SessionScope::project().key();
    const auto chat = conversation.chats().find(project);
    // A project with no chat entry counts as not asked, so an idle new project gives false.
    const bool asked = chat != conversation.chats().end() &&
                       std::any_of(chat->second.begin(), chat->second.end(),
                                   [](const ChatItem& item) { return item.kind == ChatItem::Kind::user; });
    return asked && !conversation.busyScopes().contains(project);
}

} // namespace zoetra
