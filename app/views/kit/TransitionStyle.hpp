#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The names and symbols of the transitions stored for the cut after a scene.
// A cut without a transition, or with a type this table does not hold (matched
// exactly: "Crossfade" is not "crossfade"), is a plain "Cut".
namespace zoetra::transitionStyle {

struct Transition {
    std::string_view type;
    std::string_view name;
};

/// The transition types in picker order; "Cut" is not among them.
inline constexpr std::array<Transition, 5> all{{
    {"crossfade", "Crossfade"},
    {"push", "Push"},
    {"zoom", "Zoom"},
    {"blur", "Blur"},
    {"wipe", "Wipe"},
}};

/// The display name; "Cut" for no type or an unknown one.
std::string name(const std::optional<std::string>& type);
/// The symbol name; "scissors" for no type or one without a symbol of its own.
std::string icon(const std::optional<std::string>& type);

} // namespace zoetra::transitionStyle
