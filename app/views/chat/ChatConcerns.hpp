#pragma once

#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"

#include <string>

namespace zoetra {

/// The model's concerns the chat's views draw from: the chats and their
/// turns, the chat scope and the selected scene that pick the chat on screen,
/// the scenes, the generation and the agent. The sidebar hands them down.
struct ChatConcerns {
    Conversation& conversation;
    WindowState& windowState;
    const Selection& selection;
    const OpenProject& openProject;
    const Generation& generation;
    const AgentAvailability& agentAvailability;

    /// The key of the chat on screen: "project", or "scene:" and the selected scene's id.
    std::string scopeKey() const { return windowState.chatScopeKey(selection.sceneId()); }
};

} // namespace zoetra
