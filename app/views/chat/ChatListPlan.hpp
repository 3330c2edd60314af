#pragma once

#include "kit/core/chat/ChatItem.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the chat tab's message list shows for one scope's chat: the notice at
// its top, then one row per message or run of agent activity, and while the
// scope's turn runs, which row is the running one.
namespace zoetra::chatListPlan {

inline constexpr std::string_view lookingForAgent = "Looking for your coding agent\u2026";
inline constexpr std::string_view noAgent =
    "No coding agent found. Install Claude Code, Codex or OpenCode \u2014 or set up a custom one in Settings \u203A "
    "Agent.";
inline constexpr std::string_view describeWhatYouWant =
    "Describe what you want to see. The agent edits this scene and checks the result.";

/// The notice above the list: the search for the agent, then a missing agent
/// (even above a non-empty chat), then the invitation of an empty chat.
std::optional<std::string_view> notice(bool agentDetectionFinished, bool agentInstalled, bool chatEmpty);

struct Row {
    enum class Kind { message, activity };
    Kind kind = Kind::message;
    /// The row's identity in the list: the kind and the segment's id, or
    /// "working" for the placeholder of a turn that has no step yet. A
    /// narration that a later step pulls into an activity becomes a new row.
    std::string key;
    /// The segment's id (its first item's); empty for the placeholder.
    std::string id;
    /// The message alone, or the activity's steps oldest first.
    std::vector<ChatItem> items;
    bool running = false;
    friend bool operator==(const Row&, const Row&) = default;
};

/// The rows of `chat`. While `busy`, its last activity runs when it is the
/// last row; otherwise a running placeholder without steps follows.
std::vector<Row> rows(const std::vector<ChatItem>& chat, bool busy);

/// The key of the row that starts with the item `id`, if a row does.
std::optional<std::string> rowStartingWith(const std::vector<Row>& rows, std::string_view id);

} // namespace zoetra::chatListPlan
