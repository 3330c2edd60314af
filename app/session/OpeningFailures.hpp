#pragma once

#include <string_view>

// What the window says when a folder chosen to open is no project at all.
namespace zoetra::openingFailures {

/// The folder has no timeline.json, so there is nothing to load.
inline constexpr std::string_view notAProject =
    "That folder is not a Reelcraft project (it has no timeline.json). Open the folder that holds a project's "
    "timeline.json, or make a new one with File \u203A New Video\u2026";

} // namespace zoetra::openingFailures
