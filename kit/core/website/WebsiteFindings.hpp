#pragma once

#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/website/RawPage.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// What one website yields for the art direction.
struct WebsiteFindings {
    std::string host;
    std::string name;
    std::optional<std::string> tagline;
    std::vector<std::string> headings;
    std::vector<std::string> paragraphs;
    std::vector<ArtDirection::Swatch> palette;
    std::vector<ArtDirection::TextStyle> typography;
    std::optional<std::string> logoFile; ///< "assets/logo.<ext>", relative to the folder read into

    /// The brand name: the site name, else the first part of the Open Graph
    /// title, the title or the host (split at "|", "—", "–", "·" and ":").
    static std::string brandName(const RawPage& page, std::string_view host);
    /// Everything but the host, the logo file and the name's inputs, condensed from a probe result.
    static WebsiteFindings from(const RawPage& page, std::string host, std::optional<std::string> logoFile);
};

} // namespace zoetra
