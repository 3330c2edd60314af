#include "app/model/AppModel.hpp"

#include "kit/support/TaskSleep.hpp"

namespace zoetra {

void AppModel::refreshHistory()
{
    if (!projectHistory_)
        return;
    detach(fetchHistoryPosition(projectHistory_, currentScopeKey(), historyRefresh_.start()));
}

QCoro::Task<void> AppModel::fetchHistoryPosition(std::shared_ptr<VersionHistory> history, std::string scopeKey,
                                                 TaskGuard guard)
{
    std::optional<VersionHistory::Position> position;
    try {
        position = co_await history->position(scopeKey);
    } catch (const std::exception&) {
        // A history that cannot answer shows no position.
    }
    guard.check();
    if (currentScopeKey() == scopeKey)
        setHistory(std::move(position));
}

} // namespace zoetra
