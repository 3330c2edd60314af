#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <string>
#include <variant>
#include <vector>

namespace zoetra {

/// One entry of the chat list: a message on its own, or an activity, a run of
/// consecutive tool steps that the list shows as one collapsible row.
class ChatSegment {
public:
    /// Consecutive tool steps, oldest first. Its id is that of its first step
    /// and stays the same while later steps join, so the row keeps its
    /// identity as the turn goes on.
    struct Activity {
        std::string id;
        std::vector<ChatItem> items;
        bool operator==(const Activity&) const = default;
    };
    using Value = std::variant<ChatItem, Activity>;

    explicit ChatSegment(ChatItem item) : value_(std::move(item)) {}
    explicit ChatSegment(Activity activity) : value_(std::move(activity)) {}

    /// Folds a chat log (oldest first) into segments, in the same order. The
    /// agent's narration between tool steps counts as a step: an assistant
    /// item followed by a tool step before the next user or status item joins
    /// the activity; its final answer stays a message of its own.
    static std::vector<ChatSegment> group(const std::vector<ChatItem>& log);

    /// The id of the item, or of the activity.
    const std::string& id() const;

    const Value& value() const { return value_; }
    template <typename Case> bool is() const { return std::holds_alternative<Case>(value_); }
    template <typename Case> const Case* as() const { return std::get_if<Case>(&value_); }

    bool operator==(const ChatSegment&) const = default;

private:
    Value value_;
};

} // namespace zoetra
