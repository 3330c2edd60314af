#include "kit/core/chat/ChatSegment.hpp"

namespace zoetra {

namespace {

/// The log with narration between tool steps turned into tool steps: an
/// assistant item becomes one when a tool item follows it before the next
/// user or status item (error items and other assistant items don't stop the
/// search).
std::vector<ChatItem> withNarrationAsSteps(std::vector<ChatItem> log)
{
    bool stepFollows = false;
    for (auto item = log.rbegin(); item != log.rend(); ++item) {
        switch (item->kind) {
        case ChatItem::Kind::user:
        case ChatItem::Kind::status:
            stepFollows = false;
            break;
        case ChatItem::Kind::tool:
            stepFollows = true;
            break;
        case ChatItem::Kind::assistant:
            if (stepFollows)
                item->kind = ChatItem::Kind::tool;
            break;
        case ChatItem::Kind::error:
            break;
        }
    }
    return log;
}

} // namespace

std::vector<ChatSegment> ChatSegment::group(const std::vector<ChatItem>& log)
{
    std::vector<ChatSegment> segments;
    for (ChatItem& item : withNarrationAsSteps(log)) {
        if (item.kind != ChatItem::Kind::tool) {
            segments.emplace_back(std::move(item));
        } else if (auto* activity = segments.empty() ? nullptr : std::get_if<Activity>(&segments.back().value_)) {
            activity->items.push_back(std::move(item));
        } else {
            std::string id = item.id;
            segments.emplace_back(Activity{std::move(id), {std::move(item)}});
        }
    }
    return segments;
}

const std::string& ChatSegment::id() const
{
    if (const auto* activity = as<Activity>())
        return activity->id;
    return std::get<ChatItem>(value_).id;
}

} // namespace zoetra
