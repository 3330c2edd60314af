#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/BeatSnap.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"

namespace zoetra {

class AppModel;

/// The model's concerns the editor's views draw from and act through: the
/// stage, the scene strip, the timeline and the keyboard shortcuts. The content
/// view hands them down; each view keeps a copy.
struct EditorConcerns {
    const OpenProject& openProject;
    const Selection& selection;
    WindowState& windowState;
    Playback& playback;
    EditorNavigation& navigation;
    LayerEdits& layerEdits;
    SceneEdits& sceneEdits;
    ProjectMusic& music;
    BeatSnap& beatSnap;
    const Builds& builds;
    const Conversation& conversation;
    const Generation& generation;
    const AgentAvailability& agentAvailability;
    /// Whether the agent works on a scene, and the repair of a failing one.
    AgentTurns& turns;

    /// The concerns of `model` and of its open project's session: a view given them
    /// goes before the session does (the window makes its views again on `sessionChanged`).
    static EditorConcerns of(AppModel& model);
};

} // namespace zoetra
