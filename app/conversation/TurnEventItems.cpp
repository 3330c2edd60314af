#include "app/conversation/TurnEventItems.hpp"

#include "app/conversation/PathComponent.hpp"
#include "kit/core/text/Numbers.hpp"

#include <cmath>

namespace zoetra {
namespace {

constexpr std::string_view turnPartSeparator = " \xC2\xB7 ";

} // namespace

std::string toolStepText(const std::string& name, const std::string& summary)
{
    const std::string detail = summary.starts_with('/') ? lastPathComponent(summary) : summary;
    return name + std::string(turnPartSeparator) + detail;
}

std::optional<std::string> completionText(std::optional<long long> durationMs, std::optional<double> costUSD)
{
    std::string text;
    if (durationMs)
        text = numbers::integer(std::llround(static_cast<double>(*durationMs) / 1000.0)) + "s";
    if (costUSD)
        text += (text.empty() ? "" : std::string(turnPartSeparator)) + "$" + numbers::fixed(*costUSD, 2);
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<ChatItem> chatItemFor(const AgentEvent& event)
{
    using Kind = ChatItem::Kind;
    if (const auto* text = event.as<AgentEvent::Text>())
        return ChatItem::make(Kind::assistant, text->text);
    if (const auto* tool = event.as<AgentEvent::ToolUse>())
        return ChatItem::make(Kind::tool, toolStepText(tool->name, tool->summary));
    if (const auto* complete = event.as<AgentEvent::TurnComplete>()) {
        if (auto text = completionText(complete->durationMs, complete->costUSD))
            return ChatItem::make(Kind::status, std::move(*text));
        return std::nullopt;
    }
    if (const auto* failure = event.as<AgentEvent::Failure>())
        return ChatItem::make(Kind::error, failure->message);
    return std::nullopt;
}

} // namespace zoetra
