#include "app/session/AppModel.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/Builds.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/Selection.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/tools/ToolHost.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

/// Resolves `then` once `first` is done.
QCoro::Task<void> relayEnd(Completion<Done> first, Completion<Done> then)
{
    co_await first;
    then.resolve({});
}

} // namespace

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      agents_(std::make_unique<AgentChoice>(services_.settings, services_.shell, services_.agentCatalogue)),
      agentAvailability_(*agents_),
      toolHost_(services_.makeToolHost()),
      permissions_(std::make_unique<AgentPermissions>(services_.settings)),
      approvals_(std::make_unique<ToolApprovals>(*permissions_, services_.desktop,
                                                 [this] { return session_->openProject().root(); })),
      onboarding_({services_.settings, services_.timers, services_.shell, services_.fileChooser, services_.desktop,
                   services_.notifier},
                  windowState_),
      agentSetup_({services_.timers, services_.shell, services_.fileChooser, services_.desktop}, *agents_),
      beatSnap_(services_.settings), session_(makeSession())
{
}

// The sessions left behind go first, then the model's slot, then the open
// project's session, each with its work: a task resumed later finds its guard
// orphaned and stops before touching them. A tool call still waiting for the
// user's approval is denied as the approvals go.
AppModel::~AppModel() { qDeleteAll(findChildren<ProjectSession*>(Qt::FindDirectChildrenOnly)); }

std::unique_ptr<ProjectSession> AppModel::makeSession()
{
    return std::make_unique<ProjectSession>(
        services_,
        ProjectSession::AppConcerns{windowState_, notices_, *agents_, agentAvailability_, *permissions_, *approvals_,
                                    *toolHost_});
}

void AppModel::replaceSession()
{
    session_->leave();
    std::unique_ptr<ProjectSession> left = std::exchange(session_, makeSession());
    emit sessionChanged();
    retire(std::move(left));
}

QCoro::Task<void> AppModel::finish()
{
    const std::shared_ptr<TimerSource> timers = services_.timers;
    if (music().analyzingMusic()) {
        // The first of the two ends the wait; the import's own end is left alone.
        const Completion<Done> imported;
        detach(relayEnd(music().importEnded(), imported));
        const std::unique_ptr<TimerSource::Scheduled> importBound =
            timers->schedule(musicImportTime, [imported] { imported.resolve({}); });
        co_await imported;
    }
    const Completion<Done> editsRecorded = session_->leave();
    // The first of the two ends the wait.
    const std::unique_ptr<TimerSource::Scheduled> bound =
        timers->schedule(finishingTime, [editsRecorded] { editsRecorded.resolve({}); });
    co_await editsRecorded;
}

void AppModel::retire(std::unique_ptr<ProjectSession> left)
{
    if (!left->turnsRunning())
        return;
    ProjectSession* leaving = left.release();
    leaving->setParent(this);
    // The last turn's end is signalled from inside the session's own code.
    connect(&leaving->conversation(), &Conversation::busyScopesChanged, leaving, [leaving] {
        if (!leaving->turnsRunning())
            leaving->deleteLater();
    });
}

// ---- The open session's concerns ----

OpenProject& AppModel::openProject() { return session_->openProject(); }
const OpenProject& AppModel::openProject() const { return session_->openProject(); }
FolderChanges& AppModel::folderChanges() { return session_->folderChanges(); }
ProjectArtDirection& AppModel::artDirection() { return session_->artDirection(); }
const ProjectArtDirection& AppModel::artDirection() const { return session_->artDirection(); }
Generation& AppModel::generation() { return session_->generation(); }
const Generation& AppModel::generation() const { return session_->generation(); }
VideoGeneration& AppModel::videoGeneration() { return session_->videoGeneration(); }
StoryboardRequests& AppModel::storyboardRequests() { return session_->storyboardRequests(); }
ProjectMusic& AppModel::music() { return session_->music(); }
const ProjectMusic& AppModel::music() const { return session_->music(); }
Selection& AppModel::selection() { return session_->selection(); }
const Selection& AppModel::selection() const { return session_->selection(); }
Builds& AppModel::builds() { return session_->builds(); }
const Builds& AppModel::builds() const { return session_->builds(); }
Playback& AppModel::playback() { return session_->playback(); }
const Playback& AppModel::playback() const { return session_->playback(); }
Conversation& AppModel::conversation() { return session_->conversation(); }
const Conversation& AppModel::conversation() const { return session_->conversation(); }
AgentTurns& AppModel::turns() { return session_->turns(); }
const AgentTurns& AppModel::turns() const { return session_->turns(); }
EditHistory& AppModel::editHistory() { return session_->editHistory(); }
const EditHistory& AppModel::editHistory() const { return session_->editHistory(); }
SceneEdits& AppModel::sceneEdits() { return session_->sceneEdits(); }
std::string AppModel::currentScopeKey() const { return session_->currentScopeKey(); }
EditorNavigation& AppModel::navigation() { return session_->navigation(); }
void AppModel::setPreviewMode(PreviewMode value) { navigation().setPreviewMode(value); }
void AppModel::setChatScope(ChatScope value) { navigation().setChatScope(value); }
void AppModel::setSelectedSceneID(std::optional<std::string> value)
{
    navigation().setSelectedSceneID(std::move(value));
}
void AppModel::select(std::optional<LayerRef> layer) { navigation().select(std::move(layer)); }
const ResolvedScene* AppModel::selectedScene() const { return selection().scene(); }
const ResolvedScene::Layer* AppModel::selectedLayer() const { return selection().layer(); }
QCoro::Task<void> AppModel::build(std::string sceneId)
{
    return builds().build(std::move(sceneId), session_->projectWork());
}
LayerEdits& AppModel::layerEdits() { return session_->layerEdits(); }
const LayerEdits& AppModel::layerEdits() const { return session_->layerEdits(); }
ProjectFiles& AppModel::projectFiles() { return session_->projectFiles(); }
OutsideEditor& AppModel::outsideEditor() { return session_->outsideEditor(); }
ArtDirectionRequests& AppModel::artDirectionRequests()
{
    return session_->artDirectionRequests();
}

void AppModel::editScene(const std::string& sceneId, std::string label, const SceneEdit& edit)
{
    session_->documents().editScene(sceneId, std::move(label), edit);
}

void AppModel::editVideoLayers(std::string label, const SceneEdit& edit)
{
    session_->documents().editVideoLayers(std::move(label), edit);
}

// ---- The tool host's view of the model ----

ToolContext AppModel::toolContext()
{
    return {
        .owner = this,
        .project = [this]() -> const std::optional<Project>& { return session_->openProject().project(); },
        .video = [this]() -> const std::optional<ResolvedVideo>& { return session_->openProject().video(); },
        .selectedSceneId = [this] { return session_->selection().sceneId(); },
        .takeInFolderChanges = [this] { return session_->folderChanges().takeIn(); },
        .approve =
            [this](std::string tool, JSONValue input, std::optional<std::string> scope, std::optional<TaskGuard> caller) {
                return approvals_->requestApproval(std::move(tool), std::move(input), std::move(scope), std::move(caller));
            },
    };
}

} // namespace zoetra
