#pragma once

#include "app/conversation/Conversation.hpp"

#include <set>
#include <string>

namespace zoetra::test {

/// Makes `scopes` the scopes whose turn runs, as turns starting and ending
/// there do: each busy scope not listed ends its turn, then each listed scope
/// not yet busy begins one about no layer.
inline void runTurnsIn(Conversation& conversation, const std::set<std::string>& scopes)
{
    const std::set<std::string> busy = conversation.busyScopes();
    for (const std::string& scope : busy)
        if (!scopes.contains(scope))
            conversation.endTurn(scope);
    for (const std::string& scope : scopes)
        conversation.beginTurn(scope, std::nullopt);
}

/// Leaves `text` as the unseen reply of `scope`, as a turn that ended off screen does.
inline void leaveUnseenReply(Conversation& conversation, const std::string& scope, const std::string& text)
{
    conversation.append(ChatItem::make(ChatItem::Kind::assistant, text), scope);
    conversation.noteUnseenReply(scope, false);
}

} // namespace zoetra::test
