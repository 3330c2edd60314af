#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/tools/ToolHost.hpp"

namespace zoetra {
namespace {

/// What playback reads of the model, asked again whenever it plays on.
Playback::Sources playbackSources(const AppModel& model)
{
    return {
        .selectedScene = [&model] { return model.selectedScene(); },
        .video = [&model] { return model.timing().video() ? &*model.timing().video() : nullptr; },
        .previewMode = [&model] { return model.windowState().previewMode(); },
        .musicOffset =
            [&model] {
                const std::optional<Project>& project = model.timing().project();
                return project && project->music ? project->music->offset.value_or(0) : 0.0;
            },
    };
}

/// What the history reads of the model: the scope on screen and the running turns.
EditHistory::Sources editHistorySources(const AppModel& model)
{
    return {
        .scopeOnScreen = [&model] { return model.currentScopeKey(); },
        .busyScopes = [&model] { return model.conversation().busyScopes(); },
    };
}

} // namespace

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      playback_(services_.timers, services_.audioOutput, playbackSources(*this)),
      selection_([this]() -> const std::vector<ResolvedScene>& { return timing_.scenes(); }),
      conversation_([this] { return timing_.root(); }),
      agents_(std::make_unique<AgentChoice>(services_.settings, services_.shell, services_.agentCatalogue)),
      agentAvailability_(*agents_),
      builds_(
          services_.makeBuilder(), services_.timers,
          [this](Project project, std::string sceneId, double at, int width) {
              return toolHost_->thumbnail(std::move(project), std::move(sceneId), at, width);
          },
          [this]() -> const std::optional<Project>& { return timing_.project(); }),
      toolHost_(services_.makeToolHost()),
      permissions_(std::make_unique<AgentPermissions>(services_.settings)),
      approvals_(std::make_unique<ToolApprovals>(
          *permissions_, services_.desktop,
          [this] { return timing_.root(); })),
      editHistory_(services_.timers, services_.makeHistory, editHistorySources(*this)),
      documents_(timing_, editHistory_),
      sceneEdits_(timing_, selection_, documents_, editHistory_, builds_,
                  [this](std::string sceneId) { navigation_.selectScene(std::move(sceneId)); }),
      layerEdits_(
          timing_, selection_, documents_, editHistory_, builds_, services_.fileChooser,
          [this] { return playback_.playhead(); }, [this] { return projectAlive_; }),
      navigation_({timing_, selection_, windowState_, playback_, editHistory_, builds_, layerEdits_},
                  services_.desktop),
      projectFiles_(timing_, editHistory_),
      music_(timing_, documents_, editHistory_, playback_, builds_, services_.fileChooser,
             services_.projects.importMusic),
      artDirection_(services_.timers, editHistory_,
                    [this] { return timing_.root(); }),
      folderChanges_(services_.makeWatcher, services_.timers, timing_, builds_),
      onboarding_({services_.settings, services_.timers, services_.shell, services_.fileChooser, services_.desktop,
                   services_.notifier},
                  windowState_),
      agentSetup_({services_.timers, services_.shell, services_.fileChooser, services_.desktop}, *agents_),
      outsideEditor_(services_.shell, services_.desktop, notices_, selection_, [this] { return timing_.root(); }),
      turns_({timing_, selection_, playback_, windowState_, builds_, generation_, conversation_, editHistory_, *agents_,
              agentAvailability_, *permissions_, *approvals_,
              [this](const SessionScope& scope) { return toolHost_->tooling(scope); }, services_.shell},
             [this](std::string sceneId) { showSceneChat(std::move(sceneId)); }, [this] { return projectAlive_; }),
      artDirectionRequests_({timing_, artDirection_, windowState_,
                             [this] { navigation_.setChatScope(ChatScope::project); }, ProgramTurns::of(turns_), *agents_,
                             agentAvailability_},
                            {services_.projects.readWebsite, services_.projects.writeProse},
                            [this] { return projectAlive_; }),
      beatSnap_(services_.settings),
      videoGeneration_({timing_, generation_, documents_, sceneEdits_, ProgramTurns::of(turns_),
                        [this] { navigation_.setChatScope(ChatScope::project); }, services_.notifier}),
      storyboardRequests_({timing_, generation_, documents_, sceneEdits_, editHistory_, windowState_,
                           ProgramTurns::of(turns_), [this] { navigation_.setChatScope(ChatScope::project); }},
                          [this] { return projectAlive_; })
{
    connect(&timing_, &ProjectTiming::reloaded, this, [this] { followTiming(); });
    connect(&folderChanges_, &FolderChanges::changesSeen, this,
            [this](const std::set<std::string>& paths) { noteFolderChanges(paths); });
    connect(&layerEdits_, &LayerEdits::layerAdded, this, [this](const LayerRef& layer) { navigation_.select(layer); });
    connect(&layerEdits_, &LayerEdits::selectedLayerReleased, this, [this] { navigation_.clearLayerSelection(); });
}

// Every task of the model lives in one of its slots, which die with it: a
// task resumed later finds its guard cancelled and stops before touching it.
// A tool call still waiting for the user's approval is denied as the approvals go.
AppModel::~AppModel() = default;

void AppModel::showSceneChat(std::string sceneId)
{
    navigation_.setChatScope(ChatScope::scene);
    navigation_.setSelectedSceneID(std::move(sceneId));
}

// ---- Queries ----

std::string AppModel::currentScopeKey() const
{
    if (windowState_.chatScope() == ChatScope::project)
        return "project";
    return "scene:" + selection_.sceneId().value_or("");
}

// ---- The tool host's view of the model ----

ToolContext AppModel::toolContext()
{
    return {
        .owner = this,
        .project = [this]() -> const std::optional<Project>& { return timing_.project(); },
        .selection = selection_,
        .takeInFolderChanges = [this] { return folderChanges_.takeIn(); },
        .approve =
            [this](std::string tool, JSONValue input, std::optional<std::string> scope) {
                return approvals_->requestApproval(std::move(tool), std::move(input), std::move(scope));
            },
    };
}

} // namespace zoetra
