#pragma once

#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/artdirection/ArtDirectionView.hpp"
#include "app/views/chat/ChatConcerns.hpp"
#include "app/views/inspector/AnimationTab.hpp"
#include "app/views/inspector/InspectorServices.hpp"
#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"
#include "app/views/onboarding/OnboardingConcerns.hpp"
#include "app/views/storyboard/StoryboardConcerns.hpp"

class QWidget;

namespace zoetra {

class AppModel;
class Sidebar;

// The views that draw the model's concerns, bound to one model: where the
// window and the tests make them. The model outlives every view made here; a
// view of the open project's concerns goes before its session does, and the
// agent settings and the welcome flow switch agents in the project open at the time.

/// What the chat's views draw from, of `model`, as the sidebar hands them down.
ChatConcerns chatConcerns(AppModel& model);
/// The sidebar over the model's concerns, with its Design and Animation tabs
/// made over the model and `inspectors` each time their tab is chosen.
Sidebar* makeSidebar(AppModel& model, InspectorServices inspectors, QWidget* parent = nullptr);
/// What the Design tab's layer inspector draws from and acts through, of `model`.
LayerInspector::Concerns layerInspectorConcerns(AppModel& model);
/// What the Design tab's scene inspector draws from and acts through, of `model`.
SceneInspector::Concerns sceneInspectorConcerns(AppModel& model);
/// What the Animation tab and the views in it draw from and act through, of `model`.
AnimationTab::Concerns animationTabConcerns(AppModel& model);
/// What the storyboard's views draw from and act through, of `model`.
StoryboardConcerns storyboardConcerns(AppModel& model);
/// What the art direction sheet draws and calls, of `model`.
ArtDirectionView::Concerns artDirectionConcerns(AppModel& model);
/// What the agent settings pane draws and calls, of `model`.
AgentSetupView::Concerns agentSetupConcerns(AppModel& model);
/// What the welcome flow's steps draw and call, of `model`.
OnboardingConcerns onboardingConcerns(AppModel& model);

} // namespace zoetra
