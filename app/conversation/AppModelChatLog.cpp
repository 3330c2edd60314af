#include "app/model/AppModel.hpp"

#include "app/conversation/PersistedChats.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "kit/core/io/AtomicFile.hpp"

namespace zoetra {

void AppModel::append(ChatItem item, const std::string& scopeKey)
{
    chats_[scopeKey].push_back(std::move(item));
    emit chatsChanged();
}

std::optional<std::filesystem::path> AppModel::persistenceURL() const
{
    if (!project_)
        return std::nullopt;
    return PersistedChats::location(project_->root);
}

void AppModel::persistChats()
{
    const auto file = persistenceURL();
    if (!file)
        return;
    try {
        writeFileAtomically(*file, PersistedChats{sessionIDs_, chats_}.encoded());
    } catch (const std::exception&) {
        // The logs stay in memory; the next write carries them.
    }
}

void AppModel::clearChat()
{
    const std::string key = currentScopeKey();
    approvals_->denyApprovals(key);
    if (const auto session = sessions_.find(key); session != sessions_.end())
        session->second->interrupt();
    // The scope's next turn starts a fresh conversation; a turn still running
    // holds its own reference to the session.
    sessions_.erase(key);
    sessionIDs_.erase(key);
    chats_[key].clear();
    emit chatsChanged();
    persistChats();
}

} // namespace zoetra
