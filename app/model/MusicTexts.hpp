#pragma once

#include <string_view>

// What the window says about the music being added, beyond the importer's own failures.
namespace zoetra::musicTexts {

/// Another song was chosen, or dropped, while one is still being added.
inline constexpr std::string_view stillAdding =
    "A song is still being added. Add the next one when it's done.";

} // namespace zoetra::musicTexts
