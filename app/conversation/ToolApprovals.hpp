#pragma once

#include "app/conversation/PendingApproval.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zoetra {

class AgentPermissions;
class DesktopServices;
struct ApprovalSubject;

/// The agent's tool calls that wait for the user's answer. A call the user's
/// permission settings allow is answered at once; any other waits in
/// `pendingApprovals`, in arrival order, until the user allows or denies it,
/// its scope is stopped or cleared, everything is approved, or its caller goes
/// (the call is then denied and its card gone at once: nothing is remembered). Every waiting call is
/// answered exactly once: leaving the list and getting the answer are one
/// step. Whatever still waits when the approvals go is denied. Main thread.
class ToolApprovals : public QObject {
    Q_OBJECT

public:
    /// The open project's folder, where the agent works; none without a project.
    using ProjectRoot = std::function<std::optional<std::filesystem::path>()>;

    ToolApprovals(AgentPermissions& permissions, std::shared_ptr<DesktopServices> desktop, ProjectRoot projectRoot,
                  QObject* parent = nullptr);
    /// Denies every call still waiting.
    ~ToolApprovals() override;

    /// The calls waiting for an answer, oldest first.
    const std::vector<PendingApproval>& pendingApprovals() const { return pending_; }

    /// Whether the agent may run `tool` with `input`; `scope` is the scope key
    /// of the asking session. Answers at once when the user's settings allow
    /// it; otherwise the call waits in `pendingApprovals`, the desktop is asked
    /// for the user's attention, and the answer comes when the call is answered.
    /// A call whose `caller` is cancelled (its agent hung up) is denied then.
    QCoro::Task<bool> requestApproval(std::string tool, JSONValue input, std::optional<std::string> scope,
                                      std::optional<TaskGuard> caller = std::nullopt);
    /// The approval card's answer to the call `id`: Deny (allow false), Allow
    /// Once (allow), Always Allow (allow and always: the call's rule is
    /// remembered). Nothing when `id` no longer waits.
    void resolveApproval(const std::string& id, bool allow, bool always);
    /// Denies every waiting call of `scopeKey`; calls of other scopes and
    /// without a scope go on waiting.
    void denyApprovals(const std::string& scopeKey);
    /// Turns approve-everything on and allows every waiting call.
    void approveEverything();

signals:
    void pendingApprovalsChanged();

private:
    /// Appends a waiting call for `subject`, asks for the user's attention
    /// and returns the call's id and the completion that carries the answer.
    std::pair<std::string, Completion<bool>> enqueue(std::string tool, const ApprovalSubject& subject,
                                                     std::optional<std::string> scope);
    /// Takes the call `id` out of the list and hands it `allow`, in one step.
    /// Returns the call; none when it no longer waits.
    std::optional<PendingApproval> answer(const std::string& id, bool allow);

    AgentPermissions& permissions_;
    std::shared_ptr<DesktopServices> desktop_;
    ProjectRoot projectRoot_;
    std::vector<PendingApproval> pending_;
};

} // namespace zoetra
