#pragma once

#include <optional>
#include <string>

// Which banner sits above the approval cards and the composer: the working
// banner while the scope on screen runs a turn, else the "Done" banner while
// that scope has a reply the user has not seen (headed "Failed" when the turn
// failed), else none.
namespace zoetra::turnBannerPlan {

struct Plan {
    enum class Kind { none, working, done };
    Kind kind = Kind::none;
    /// The working banner offers "Show Chat" only away from the Chat tab.
    bool showChatButton = false;
    /// The "Done" banner's reply: at most its first three lines.
    std::string reply;
    /// The reply tells of a failed turn: the banner says so instead of "Done".
    bool failed = false;
    friend bool operator==(const Plan&, const Plan&) = default;
};

Plan plan(bool scopeBusy, bool chatTabShown, const std::optional<std::string>& unseenReply, bool replyFailed);

/// The heading of the "Done" banner: "Done", or "Failed" for a failed turn.
const char* doneTitle(bool failed);

/// The first three lines of `text`.
std::string firstLines(const std::string& text, int count = 3);

} // namespace zoetra::turnBannerPlan
