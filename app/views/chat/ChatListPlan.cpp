#include "app/views/chat/ChatListPlan.hpp"

#include "kit/core/chat/ChatSegment.hpp"

namespace zoetra::chatListPlan {

std::optional<std::string_view> notice(bool agentDetectionFinished, bool agentInstalled, bool chatEmpty)
{
    if (!agentDetectionFinished)
        return lookingForAgent;
    if (!agentInstalled)
        return noAgent;
    if (!chatEmpty)
        return std::nullopt;
    return describeWhatYouWant;
}

std::vector<Row> rows(const std::vector<ChatItem>& chat, bool busy)
{
    std::vector<Row> result;
    for (const ChatSegment& segment : ChatSegment::group(chat)) {
        if (const auto* activity = segment.as<ChatSegment::Activity>())
            result.push_back({Row::Kind::activity, "activity:" + activity->id, activity->id, activity->items, false});
        else if (const auto* item = segment.as<ChatItem>())
            result.push_back({Row::Kind::message, "item:" + item->id, item->id, {*item}, false});
    }
    if (!busy)
        return result;
    if (!result.empty() && result.back().kind == Row::Kind::activity)
        result.back().running = true;
    else
        result.push_back({Row::Kind::activity, "working", "", {}, true});
    return result;
}

std::optional<std::string> rowStartingWith(const std::vector<Row>& rows, std::string_view id)
{
    for (const Row& row : rows)
        if (!row.id.empty() && row.id == id)
            return row.key;
    return std::nullopt;
}

} // namespace zoetra::chatListPlan
