#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/tools/ToolHost.hpp"

#include <algorithm>
#include <cmath>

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
                  [this](std::string sceneId) { selectScene(std::move(sceneId)); }),
      layerEdits_(
          timing_, selection_, documents_, editHistory_, builds_, services_.fileChooser,
          [this] { return playback_.playhead(); }, [this] { return projectAlive_; }),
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
      snapToBeats_(services_.settings.boolean(std::string(snapKey)).value_or(true))
{
    connect(&timing_, &ProjectTiming::reloaded, this, [this] { followTiming(); });
    connect(&folderChanges_, &FolderChanges::changesSeen, this,
            [this](const std::set<std::string>& paths) { noteFolderChanges(paths); });
    connect(&layerEdits_, &LayerEdits::layerAdded, this, [this](const LayerRef& layer) { select(layer); });
    connect(&layerEdits_, &LayerEdits::selectedLayerReleased, this, [this] { clearLayerSelection(); });
}

// Every task of the model lives in one of its slots, which die with it: a
// task resumed later finds its guard cancelled and stops before touching it.
// A tool call still waiting for the user's approval is denied as the approvals go.
AppModel::~AppModel() = default;

// ---- Setters ----

void AppModel::setPreviewMode(PreviewMode value)
{
    if (value == windowState_.previewMode())
        return;
    playback_.pause();
    selection_.clearLayerSelection();
    if (value == PreviewMode::video) {
        const ResolvedScene* scene = selectedScene();
        playback_.seekVideo(scene ? scene->start : 0);
    }
    windowState_.showPreview(value);
}

void AppModel::setChatScope(ChatScope value)
{
    if (windowState_.showChat(value))
        editHistory_.refresh();
}

void AppModel::showSceneChat(std::string sceneId)
{
    setChatScope(ChatScope::scene);
    setSelectedSceneID(std::move(sceneId));
}

void AppModel::setSelectedSceneID(std::optional<std::string> value)
{
    if (value == selection_.sceneId())
        return;
    windowState_.endTextEdit();
    selection_.selectScene(std::move(value));
    editHistory_.refresh();
}

void AppModel::setSnapToBeats(bool value)
{
    // Stored on every write, so that a value the settings lost is written again.
    storeSetting(services_.settings, std::string(snapKey), value);
    assign(snapToBeats_, value, &AppModel::snapToBeatsChanged);
}

// ---- Queries ----

std::string AppModel::currentScopeKey() const
{
    if (windowState_.chatScope() == ChatScope::project)
        return "project";
    return "scene:" + selection_.sceneId().value_or("");
}

// ---- Selection and playback ----

void AppModel::select(std::optional<LayerRef> layer)
{
    const bool changes = selection_.selectLayer(std::move(layer));
    if (changes)
        windowState_.endTextEdit();
    if (!selection_.layerRef())
        return;
    if (changes && windowState_.sidebarTab() == SidebarTab::chat)
        windowState_.showSidebarTab(SidebarTab::design);
    services_.desktop->endTextEditing();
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

// ---- What the views tell the model ----

void AppModel::clearLayerSelection()
{
    selection_.clearLayerSelection();
    windowState_.endTextEdit();
}

void AppModel::beginTextEdit(const LayerRef& layer)
{
    select(layer);
    if (!layerEdits_.textParam(layer))
        return;
    playback_.pause();
    windowState_.beginTextEdit(layer.id);
}

} // namespace zoetra
