#include "app/model/AppModel.hpp"

#include "app/conversation/ApprovalSubject.hpp"
#include "app/model/DesktopServices.hpp"
#include "kit/core/text/Uuid.hpp"

#include <algorithm>

namespace zoetra {

QCoro::Task<bool> AppModel::requestApproval(std::string tool, JSONValue input, std::optional<std::string> scope)
{
    const ApprovalSubject subject =
        ApprovalSubject::of(tool, input, project_ ? std::optional(project_->root) : std::nullopt);
    if (subject.isAllowedBy(*permissions_))
        co_return true;
    const Completion<bool> answer = queueApproval(std::move(tool), subject, std::move(scope));
    // Nothing of the model is touched after the wait, which the model may not
    // outlive (it denies what still waits when it goes).
    co_return co_await answer;
}

Completion<bool> AppModel::queueApproval(std::string tool, const ApprovalSubject& subject,
                                         std::optional<std::string> scope)
{
    PendingApproval request{makeUuidString(), std::move(tool), subject.summary, std::move(scope), subject.key, {}};
    const Completion<bool> answer = request.answer;
    pendingApprovals_.push_back(std::move(request));
    emit pendingApprovalsChanged();
    services_.desktop->requestAttention();
    return answer;
}

std::optional<PendingApproval> AppModel::answerApproval(const std::string& id, bool allow)
{
    const auto found = std::find_if(pendingApprovals_.begin(), pendingApprovals_.end(),
                                    [&id](const PendingApproval& request) { return request.id == id; });
    if (found == pendingApprovals_.end())
        return std::nullopt;
    PendingApproval request = std::move(*found);
    pendingApprovals_.erase(found);
    request.answer.resolve(allow);
    emit pendingApprovalsChanged();
    return request;
}

void AppModel::resolveApproval(const std::string& id, bool allow, bool always)
{
    const auto request = answerApproval(id, allow);
    // Remembered after the answer: a settings file that cannot be written
    // must not keep the call waiting (the rule then lives in memory only).
    if (request && allow && always)
        permissions_->remember(request->alwaysKey);
}

void AppModel::denyApprovals(const std::string& scopeKey)
{
    const std::vector<PendingApproval> pending = pendingApprovals_;
    for (const PendingApproval& request : pending)
        if (request.scope == scopeKey)
            answerApproval(request.id, false);
}

void AppModel::approveEverything()
{
    permissions_->setApproveEverything(true);
    const std::vector<PendingApproval> pending = pendingApprovals_;
    for (const PendingApproval& request : pending)
        answerApproval(request.id, true);
}

} // namespace zoetra
