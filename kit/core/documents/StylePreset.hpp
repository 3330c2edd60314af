#pragma once

#include "kit/core/documents/ArtDirection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// One of the six built-in looks a video can start from.
struct StylePreset {
    std::string id;
    std::string name;
    std::string summary;
    ArtDirection artDirection;

    friend bool operator==(const StylePreset&, const StylePreset&) = default;

    /// The six presets in the order the new-video sheet shows them.
    static const std::vector<StylePreset>& all();
    /// The preset with exactly this id, or none.
    static std::optional<StylePreset> named(std::string_view id);
};

} // namespace zoetra
