#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"

namespace zoetra {

class AppModel;

/// The model's concerns the sidebar's Design and Animation tabs draw from and
/// act through: the selected layer or scene and their edits, the files copied
/// into the project, the music, and the quick prompts' chat. The sidebar hands
/// them down; each view keeps a copy.
struct InspectorConcerns {
    const OpenProject& openProject;
    const Selection& selection;
    /// Selects a layer of the scene's list and turns the chat to the scene.
    EditorNavigation& navigation;
    LayerEdits& layerEdits;
    SceneEdits& sceneEdits;
    ProjectMusic& music;
    /// Held while a colour is picked, so the picking becomes one version.
    EditHistory& editHistory;
    ProjectFiles& projectFiles;
    /// Whether the selected scene's turn runs, the agent, and the prompts' turns.
    const Conversation& conversation;
    const AgentAvailability& agentAvailability;
    AgentTurns& turns;

    /// The concerns of `model` and of its open project's session: a view given them
    /// goes before the session does (the window makes its views again on `sessionChanged`).
    static InspectorConcerns of(AppModel& model);
};

} // namespace zoetra
