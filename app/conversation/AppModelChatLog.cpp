#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"

namespace zoetra {

void AppModel::clearChat()
{
    const std::string key = currentScopeKey();
    approvals_->denyApprovals(key);
    conversation_.clearChat(key);
}

} // namespace zoetra
