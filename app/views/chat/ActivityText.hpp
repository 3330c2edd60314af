#pragma once

#include <string>
#include <string_view>

// The words of an activity row: its title line and the phrase of each step.
namespace zoetra::activityText {

/// "Working…" while running without steps, "Working · 1 action" while
/// running, "3 actions" once done.
std::string title(bool running, std::size_t steps);

/// A tool step ("Edit · x.tsx") in plain words; a narration that counts as a
/// step, which has no " · ", as it is.
std::string phrase(std::string_view stepText);

} // namespace zoetra::activityText
