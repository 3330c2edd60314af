#pragma once

#include "kit/core/documents/Timeline.hpp"

#include <array>
#include <optional>
#include <string_view>

// The length of a transition as the picker works with it: a number of beats.
// A stored length is read back whatever its unit: a bar always counts as 4
// beats (whatever the project's beats per bar), and without a beat grid a beat
// counts as 500 ms, the same rule by which the model writes it.
namespace zoetra::transitionLength {

struct Choice {
    double beats;
    std::string_view title;
};

/// The lengths the picker offers, in menu order.
inline constexpr std::array<Choice, 4> choices{{
    {0.5, "\u00BD beat"},
    {1, "1 beat"},
    {2, "2 beats"},
    {4, "1 bar"},
}};

/// The length in beats of the stored transition; 1 without one.
double beatsOf(const std::optional<Timeline::Transition>& transition);
/// The index in `choices` of exactly `beats`; none for any other length.
std::optional<std::size_t> choiceOf(double beats);

} // namespace zoetra::transitionLength
