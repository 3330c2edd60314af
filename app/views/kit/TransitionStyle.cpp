#include "app/views/kit/TransitionStyle.hpp"

namespace zoetra::transitionStyle {
namespace {

struct TransitionSymbol {
    std::string_view type;
    std::string_view symbol;
};

// Kept apart from `all`: a type added there shows scissors until it is given a symbol here.
constexpr std::array<TransitionSymbol, 5> transitionSymbols{{
    {"crossfade", "circle.lefthalf.filled"},
    {"push", "arrow.left.to.line"},
    {"zoom", "plus.magnifyingglass"},
    {"blur", "aqi.medium"},
    {"wipe", "rectangle.righthalf.inset.filled"},
}};

} // namespace

std::string name(const std::optional<std::string>& type)
{
    if (type)
        for (const Transition& transition : all)
            if (transition.type == *type)
                return std::string(transition.name);
    return "Cut";
}

std::string icon(const std::optional<std::string>& type)
{
    if (type)
        for (const TransitionSymbol& entry : transitionSymbols)
            if (entry.type == *type)
                return std::string(entry.symbol);
    return "scissors";
}

} // namespace zoetra::transitionStyle
