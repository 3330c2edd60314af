#include "app/conversation/ToolApprovals.hpp"

#include "app/conversation/ApprovalSubject.hpp"
#include "app/model/DesktopServices.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/core/text/Uuid.hpp"

#include <QPointer>

#include <algorithm>

namespace zoetra {

ToolApprovals::ToolApprovals(AgentPermissions& permissions, std::shared_ptr<DesktopServices> desktop,
                             ProjectRoot projectRoot, QObject* parent)
    : QObject(parent), permissions_(permissions), desktop_(std::move(desktop)), projectRoot_(std::move(projectRoot))
{
}

ToolApprovals::~ToolApprovals()
{
    for (const PendingApproval& call : pending_)
        call.answer.resolve(false);
}

QCoro::Task<bool> ToolApprovals::requestApproval(std::string tool, JSONValue input, std::optional<std::string> scope,
                                                 std::optional<TaskGuard> caller)
{
    const ApprovalSubject subject = ApprovalSubject::of(tool, input, projectRoot_());
    if (subject.isAllowedBy(permissions_))
        co_return true;
    if (caller && caller->cancelled())
        co_return false;
    const std::pair<std::string, Completion<bool>> waiting = enqueue(std::move(tool), subject, std::move(scope));
    // A caller that goes takes its card with it, unanswered by the user.
    const TaskGuard::Waker callerGone =
        caller ? caller->onCancel([self = QPointer<ToolApprovals>(this), id = waiting.first] {
            if (self)
                self->answer(id, false);
        })
               : TaskGuard::Waker();
    // Nothing of this object is touched after the wait, which it may not
    // outlive (it denies what still waits when it goes).
    co_return co_await waiting.second;
}

void ToolApprovals::resolveApproval(const std::string& id, bool allow, bool always)
{
    const auto call = answer(id, allow);
    // Remembered after the answer: a settings file that cannot be written
    // must not keep the call waiting (the rule then lives in memory only).
    if (call && allow && always)
        permissions_.remember(call->alwaysKey);
}

void ToolApprovals::denyApprovals(const std::string& scopeKey)
{
    const std::vector<PendingApproval> waiting = pending_;
    for (const PendingApproval& call : waiting)
        if (call.scope == scopeKey)
            answer(call.id, false);
}

void ToolApprovals::approveEverything()
{
    permissions_.setApproveEverything(true);
    const std::vector<PendingApproval> waiting = pending_;
    for (const PendingApproval& call : waiting)
        answer(call.id, true);
}

std::pair<std::string, Completion<bool>> ToolApprovals::enqueue(std::string tool, const ApprovalSubject& subject,
                                                                std::optional<std::string> scope)
{
    PendingApproval call{makeUuidString(), std::move(tool), subject.summary, std::move(scope), subject.key, {}};
    std::pair<std::string, Completion<bool>> waiting{call.id, call.answer};
    pending_.push_back(std::move(call));
    emit pendingApprovalsChanged();
    desktop_->requestAttention();
    return waiting;
}

std::optional<PendingApproval> ToolApprovals::answer(const std::string& id, bool allow)
{
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [&id](const PendingApproval& call) { return call.id == id; });
    if (found == pending_.end())
        return std::nullopt;
    PendingApproval call = std::move(*found);
    pending_.erase(found);
    call.answer.resolve(allow);
    emit pendingApprovalsChanged();
    return call;
}

} // namespace zoetra
