#pragma once

#include "app/model/ProjectArtDirection.hpp"
#include "kit/core/documents/ArtDirection.hpp"

#include <string>

namespace zoetra::test {

/// An art direction told apart by its mood, over an ink and paper palette.
inline ArtDirection withMood(std::string mood)
{
    ArtDirection art;
    art.mood = std::move(mood);
    art.palette = {{"Ink", "#111111", "text"}, {"Paper", "#fafafa", "ground"}};
    return art;
}

/// The edit that sets the mood to `mood`.
inline ProjectArtDirection::Edit setMood(std::string mood)
{
    return [mood](ArtDirection& art) { art.mood = mood; };
}

} // namespace zoetra::test
