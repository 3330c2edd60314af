#include "app/views/chat/ActivityText.hpp"

#include "kit/core/chat/ToolLabel.hpp"
#include "kit/core/text/Numbers.hpp"

namespace zoetra::activityText {

std::string title(bool running, std::size_t steps)
{
    const std::string count = numbers::counted(static_cast<long long>(steps), "action", "actions");
    if (!running)
        return count;
    return steps == 0 ? "Working\u2026" : "Working \u00B7 " + count;
}

std::string phrase(std::string_view stepText)
{
    if (stepText.find(" \u00B7 ") == std::string_view::npos)
        return std::string(stepText);
    return ToolLabel::describe(stepText);
}

} // namespace zoetra::activityText
