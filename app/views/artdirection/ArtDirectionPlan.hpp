#pragma once

#include "app/model/WebsiteImport.hpp"
#include "kit/core/documents/ArtDirection.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the art direction sheet shows, decided from the model's state as plain
// values: which blocks the scrolling content holds, which sections shimmer,
// when "Update scenes to match" is offered, and the logo row's words.
namespace zoetra::artDirectionPlan {

/// The turn "Ask the Agent to Fix It" runs in the project scope, and its label.
inline constexpr std::string_view fixTurnText =
    "art-direction.json can't be read by the app. Rewrite it in the documented format, keeping everything it says.";
inline constexpr std::string_view fixTurnLabel = "Fix the art direction file";

/// The blocks under the header, top to bottom.
struct Content {
    bool banner = false;      ///< the error banner
    bool importCard = false;  ///< the website import's progress card
    bool startingPoint = false; ///< the starting point in place of the six sections
    bool websiteSection = false; ///< the starting point's "From your website" block
    friend bool operator==(const Content&, const Content&) = default;
};
/// The starting point while there is neither an art direction nor an error;
/// else the board (over an empty art direction when none is held).
Content content(bool hasError, bool hasArtDirection, bool hasImport);

enum class Section { mood, palette, typography, rules, logo, notes };
inline constexpr Section sections[] = {Section::mood,  Section::palette, Section::typography,
                                       Section::rules, Section::logo,    Section::notes};
std::string_view title(Section section);
std::string_view hint(Section section);
/// Palette, Typography and Logo shimmer while the site is read; Mood, Rules
/// and Notes while the agent writes; none once the import is done or failed.
bool shimmers(Section section, const std::optional<WebsiteImport>& websiteImport);

/// "Update scenes to match" is offered after an edit, in a project with scenes.
bool offersSceneUpdate(bool edited, std::size_t sceneCount);

/// The mood preview's title: the timeline's name, or "Your video" without a project.
std::string moodTitle(const std::optional<std::string>& timelineName);

/// The logo row's words.
struct LogoRow {
    std::string name;   ///< the file's last path component, or "No logo yet"
    std::string choose; ///< "Replace…" with a file, else "Choose Logo…"
    bool removable = false; ///< "Remove" shows only with a file
    std::string notes;  ///< the logo's notes, empty without a logo
    friend bool operator==(const LogoRow&, const LogoRow&) = default;
};
LogoRow logoRow(const ArtDirection& art);

} // namespace zoetra::artDirectionPlan
