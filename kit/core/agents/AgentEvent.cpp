#include "kit/core/agents/AgentEvent.hpp"

#include "kit/core/text/Numbers.hpp"

#include <functional>

namespace zoetra {

AgentEvent AgentEvent::sessionStarted(std::string id, std::optional<std::string> model)
{
    return AgentEvent(SessionStarted{std::move(id), std::move(model)});
}

AgentEvent AgentEvent::text(std::string text) { return AgentEvent(Text{std::move(text)}); }

AgentEvent AgentEvent::toolUse(std::string name, std::string summary)
{
    return AgentEvent(ToolUse{std::move(name), std::move(summary)});
}

AgentEvent AgentEvent::fileChanged(std::string path) { return AgentEvent(FileChanged{std::move(path)}); }

AgentEvent AgentEvent::turnComplete(std::optional<long long> durationMs, std::optional<double> costUSD)
{
    return AgentEvent(TurnComplete{durationMs, costUSD});
}

AgentEvent AgentEvent::error(std::string message) { return AgentEvent(Failure{std::move(message)}); }

namespace {

std::string optionalText(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

struct Describer {
    std::string operator()(const AgentEvent::SessionStarted& e) const
    {
        return "sessionStarted(\"" + e.id + "\", " + optionalText(e.model) + ")";
    }
    std::string operator()(const AgentEvent::Text& e) const { return "text(\"" + e.text + "\")"; }
    std::string operator()(const AgentEvent::ToolUse& e) const
    {
        return "toolUse(\"" + e.name + "\", \"" + e.summary + "\")";
    }
    std::string operator()(const AgentEvent::FileChanged& e) const { return "fileChanged(\"" + e.path + "\")"; }
    std::string operator()(const AgentEvent::TurnComplete& e) const
    {
        return "turnComplete(" + (e.durationMs ? numbers::integer(*e.durationMs) : std::string("none")) + ", "
               + (e.costUSD ? numbers::shortest(*e.costUSD) : std::string("none")) + ")";
    }
    std::string operator()(const AgentEvent::Failure& e) const { return "error(\"" + e.message + "\")"; }
};

void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <typename T> void combineOptional(std::size_t& seed, const std::optional<T>& value)
{
    combine(seed, value.has_value());
    if (value)
        combine(seed, std::hash<T>{}(*value));
}

struct Hasher {
    std::size_t operator()(const AgentEvent::SessionStarted& e) const
    {
        std::size_t seed = std::hash<std::string>{}(e.id);
        combineOptional(seed, e.model);
        return seed;
    }
    std::size_t operator()(const AgentEvent::Text& e) const { return std::hash<std::string>{}(e.text); }
    std::size_t operator()(const AgentEvent::ToolUse& e) const
    {
        std::size_t seed = std::hash<std::string>{}(e.name);
        combine(seed, std::hash<std::string>{}(e.summary));
        return seed;
    }
    std::size_t operator()(const AgentEvent::FileChanged& e) const { return std::hash<std::string>{}(e.path); }
    std::size_t operator()(const AgentEvent::TurnComplete& e) const
    {
        std::size_t seed = 0;
        combineOptional(seed, e.durationMs);
        combineOptional(seed, e.costUSD);
        return seed;
    }
    std::size_t operator()(const AgentEvent::Failure& e) const { return std::hash<std::string>{}(e.message); }
};

} // namespace

std::string AgentEvent::debugDescription() const { return std::visit(Describer{}, value_); }

std::size_t AgentEventHash::operator()(const AgentEvent& event) const
{
    std::size_t seed = event.value().index();
    combine(seed, std::visit(Hasher{}, event.value()));
    return seed;
}

} // namespace zoetra
