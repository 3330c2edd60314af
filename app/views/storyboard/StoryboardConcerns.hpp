#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/StoryboardRequests.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"

namespace zoetra {

/// The model's concerns the storyboard's views draw from and act through: the
/// plan and its scenes, the thumbnails, the marks of the agent's work, the
/// generation and the requests behind the cards. The board hands them down;
/// each view keeps a copy.
struct StoryboardConcerns {
    const OpenProject& openProject;
    const Builds& builds;
    const Conversation& conversation;
    const Generation& generation;
    const AgentAvailability& agentAvailability;
    /// Whether the agent works on a scene.
    const AgentTurns& turns;
    /// Opens a card's scene in the editor.
    EditorNavigation& navigation;
    /// A card's Duplicate and Delete.
    SceneEdits& sceneEdits;
    VideoGeneration& videoGeneration;
    StoryboardRequests& storyboardRequests;

    /// Whether the project's chat has had its turn (the drafting one, in a
    /// new video) and none runs there now.
    bool draftingEnded() const;
};

} // namespace zoetra
