#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// One weighted colour the page probe measured: "#RRGGBB", its kind ("bg",
/// "text", "action" or "graphic") and how much of the page shows it.
struct RawColor {
    std::string hex;
    std::string kind;
    double weight = 0;
    friend bool operator==(const RawColor&, const RawColor&) = default;
};

/// The type of one role of the page ("display", "heading", "body", "button").
struct RawType {
    std::string family; ///< the computed CSS font-family list
    double weight = 400;
    double size = 0;     ///< pixels
    double tracking = 0; ///< em
    bool upper = false;
    friend bool operator==(const RawType&, const RawType&) = default;
};

/// What the page probe script reports of a loaded website.
struct RawPage {
    std::optional<std::string> title;
    std::optional<std::string> siteName;
    std::optional<std::string> ogTitle;
    std::optional<std::string> description;
    std::optional<std::string> logoImage; ///< absolute URL
    std::optional<std::string> logoSvg;   ///< self-contained SVG markup
    std::vector<std::string> icons;       ///< absolute URLs, largest first
    std::vector<std::string> headings;
    std::vector<std::string> paragraphs;
    std::vector<RawColor> colors;
    std::map<std::string, RawType> type;
    std::optional<std::string> headlineInk;
    std::optional<std::string> bodyInk;

    /// Strict reading of the probe's JSON text; throws on a missing list or a value of the wrong kind.
    static RawPage parse(std::string_view jsonText);
};

} // namespace zoetra
