#include "app/model/AppModel.hpp"

#include "kit/core/chat/ToolLabel.hpp"

#include <algorithm>

// Two small services of the conversation for the window: a failing scene
// becomes an agent turn with one click, and a running turn is summed up for
// the working indicator.

namespace zoetra {

void AppModel::fixErrors(const std::string& sceneId)
{
    std::vector<std::string> errors;
    for (const auto* source : {&builds_.buildErrors(), &builds_.runtimeErrors()})
        if (auto found = source->find(sceneId); found != source->end())
            errors.push_back(found->second);
    if (errors.empty())
        return;
    std::string joined = errors.front();
    if (errors.size() == 2)
        joined += "\n\n" + errors.back();
    setChatScope(ChatScope::scene);
    setSelectedSceneID(sceneId);
    send(std::string(fixErrorsPrompt) + joined);
}

AppModel::TurnProgress AppModel::progress(const std::string& scopeKey) const
{
    auto chat = chats_.find(scopeKey);
    if (chat == chats_.end())
        return {};
    const std::vector<ChatItem>& items = chat->second;
    auto lastUser = std::find_if(items.rbegin(), items.rend(),
                                 [](const ChatItem& item) { return item.kind == ChatItem::Kind::user; });
    if (lastUser == items.rend())
        return {};
    TurnProgress result;
    const ChatItem* latest = nullptr;
    for (auto item = lastUser.base(); item != items.end(); ++item)
        if (item->kind == ChatItem::Kind::tool) {
            ++result.steps;
            latest = &*item;
        }
    if (latest)
        result.latest = ToolLabel::describe(latest->text);
    return result;
}

} // namespace zoetra
