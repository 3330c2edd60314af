#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// What the user asked for when the video was created (brief.json). Written once
/// by project creation.
struct Brief {
    struct Brand {
        std::optional<std::string> logo; ///< project-relative path, e.g. "assets/logo.png"
        std::vector<std::string> colors; ///< "#" and hexadecimal digits, in the user's order
        std::optional<std::string> font;
        friend bool operator==(const Brand&, const Brand&) = default;
    };

    static constexpr std::string_view fileName = "brief.json";

    std::string name;
    std::string prompt;
    double seconds = 0;
    long long width = 0;
    long long height = 0;
    double fps = 0;
    std::string style;
    std::string styleNotes;
    double bpm = 0;
    Brand brand;

    friend bool operator==(const Brief&, const Brief&) = default;

    /// Strict reading: all ten members are required; throws DocumentError.
    static Brief decode(const JSONValue& json);
    static Brief parse(std::string_view jsonText);
    JSONValue json() const;
    /// brief.json as project creation writes it: pretty printed, sorted keys,
    /// no final line feed.
    std::string encoded() const;
};

} // namespace zoetra
