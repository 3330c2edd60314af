#include "app/views/chat/TurnBannerPlan.hpp"

namespace zoetra::turnBannerPlan {

Plan plan(bool scopeBusy, bool chatTabShown, const std::optional<std::string>& unseenReply, bool replyFailed)
{
    if (scopeBusy)
        return {Plan::Kind::working, !chatTabShown, {}};
    if (unseenReply)
        return {Plan::Kind::done, false, firstLines(*unseenReply), replyFailed};
    return {};
}

const char* doneTitle(bool failed) { return failed ? "Failed" : "Done"; }

std::string firstLines(const std::string& text, int count)
{
    std::size_t end = 0;
    for (int line = 0; line < count; ++line) {
        end = text.find('\n', end);
        if (end == std::string::npos)
            return text;
        if (line + 1 < count)
            ++end;
    }
    return text.substr(0, end);
}

} // namespace zoetra::turnBannerPlan
