#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/tools/ToolHost.hpp"

namespace zoetra {

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      agents_(std::make_unique<AgentChoice>(services_.settings, services_.shell, services_.agentCatalogue)),
      agentAvailability_(*agents_),
      toolHost_(services_.makeToolHost()),
      permissions_(std::make_unique<AgentPermissions>(services_.settings)),
      approvals_(std::make_unique<ToolApprovals>(*permissions_, services_.desktop,
                                                 [this] { return session_->timing().root(); })),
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

// ---- The tool host's view of the model ----

ToolContext AppModel::toolContext()
{
    return {
        .owner = this,
        .project = [this]() -> const std::optional<Project>& { return session_->timing().project(); },
        .video = [this]() -> const std::optional<ResolvedVideo>& { return session_->timing().video(); },
        .selectedSceneId = [this] { return session_->selection().sceneId(); },
        .takeInFolderChanges = [this] { return session_->folderChanges().takeIn(); },
        .approve =
            [this](std::string tool, JSONValue input, std::optional<std::string> scope, std::optional<TaskGuard> caller) {
                return approvals_->requestApproval(std::move(tool), std::move(input), std::move(scope), std::move(caller));
            },
    };
}

} // namespace zoetra
