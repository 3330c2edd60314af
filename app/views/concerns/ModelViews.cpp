#include "app/views/concerns/ModelViews.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/chat/Sidebar.hpp"
#include "app/views/inspector/DesignInspectors.hpp"
#include "app/views/inspector/DesignTab.hpp"

namespace zoetra {
namespace {

/// The agent switch in whichever project is open when it is asked for: the
/// settings and welcome windows outlive every project.
std::function<void(std::string harnessId)> useAgentIn(AppModel& model)
{
    return [&model](std::string harnessId) { model.turns().useAgent(std::move(harnessId)); };
}

} // namespace

ChatConcerns chatConcerns(AppModel& model)
{
    return {model.conversation(), model.windowState(), model.selection(),
            model.openProject(), model.generation(), model.agentAvailability()};
}

Sidebar* makeSidebar(AppModel& model, InspectorServices inspectors, QWidget* parent)
{
    return new Sidebar({chatConcerns(model), model.approvals(), model.turns(), model.agents(), model.navigation()},
                       [&model, inspectors] {
                           return new DesignTab(model.openProject(), model.selection(),
                                                designInspectors(layerInspectorConcerns(model),
                                                                 sceneInspectorConcerns(model), inspectors));
                       },
                       [&model, inspectors] { return new AnimationTab(animationTabConcerns(model), inspectors); },
                       parent);
}

LayerInspector::Concerns layerInspectorConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .layerEdits = model.layerEdits(),
        .editHistory = model.editHistory(),
        .projectFiles = model.projectFiles(),
    };
}

SceneInspector::Concerns sceneInspectorConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .sceneEdits = model.sceneEdits(),
        .music = model.music(),
        .editHistory = model.editHistory(),
    };
}

AnimationTab::Concerns animationTabConcerns(AppModel& model)
{
    return {
        .openProject = model.openProject(),
        .selection = model.selection(),
        .navigation = model.navigation(),
        .layerEdits = model.layerEdits(),
        .sceneEdits = model.sceneEdits(),
        .editHistory = model.editHistory(),
        .projectFiles = model.projectFiles(),
        .conversation = model.conversation(),
        .agentAvailability = model.agentAvailability(),
        .turns = model.turns(),
    };
}

StoryboardConcerns storyboardConcerns(AppModel& model)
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

ArtDirectionView::Concerns artDirectionConcerns(AppModel& model)
{
    return {
        .artDirection = model.artDirection(),
        .requests = model.artDirectionRequests(),
        .openProject = model.openProject(),
        .projectFiles = model.projectFiles(),
        .agentAvailability = model.agentAvailability(),
        .agents = model.agents(),
        .turns = model.turns(),
    };
}

AgentSetupView::Concerns agentSetupConcerns(AppModel& model)
{
    return {model.agents(), model.agentAvailability(), model.agentSetup(), useAgentIn(model)};
}

OnboardingConcerns onboardingConcerns(AppModel& model)
{
    return {model.agents(), model.agentAvailability(), model.agentSetup(),
            useAgentIn(model), model.onboarding(), model.permissions()};
}

} // namespace zoetra
