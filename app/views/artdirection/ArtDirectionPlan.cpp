/*
 * Turns model state into plain values for the sheet's widgets. The functions hold no state and
 * touch no widget, so equal input gives an equal answer and they can be called in any order.
 */
#include "app/views/artdirection/ArtDirectionPlan.hpp"

#include <variant>

namespace zoetra::artDirectionPlan {

Content content(bool hasError, bool hasArtDirection, bool hasImport)
{
    // An error rules out the starting point even when no art direction is held. With no error, no
    // art direction and an import under way, the result is the import card and the starting point
    // without its website block.
    const bool startingPoint = !hasError && !hasArtDirection;
    return {hasError, hasImport, startingPoint, startingPoint && !hasImport};
}

std::string_view title(Section section)
{
    switch (section) {
    case Section::mood: return "Mood";
    case Section::palette: return "Palette";
    case Section::typography: return "Typography";
    case Section::rules: return "Rules";
    case Section::logo: return "Logo";
    case Section::notes: return "Notes";
    }
    // Reached only by a value outside the enum. Leaving out a default lets a compiler warn when a
    // new section has no case.
    return {};
}

std::string_view hint(Section section)
{
    switch (section) {
    case Section::mood: return "How the video should feel.";
    case Section::palette: return "Name each colour by what it's for.";
    case Section::typography: return "The text styles scenes use, largest first.";
    case Section::rules: return "What stays consistent from scene to scene.";
    case Section::logo: return "How the brand signs off.";
    case Section::notes: return "Anything else \u2014 like the shared building blocks scenes reuse.";
    }
    return {};
}

bool shimmers(Section section, const std::optional<WebsiteImport>& websiteImport)
{
    if (!websiteImport)
        return false;
    // Splits the six sections between the two phases: during Reading, palette gives true and mood
    // false; during Writing, the reverse.
    const bool readSection = section == Section::palette || section == Section::typography || section == Section::logo;
    return readSection ? std::holds_alternative<WebsiteImport::Reading>(websiteImport->phase)
                       : std::holds_alternative<WebsiteImport::Writing>(websiteImport->phase);
}

bool offersSceneUpdate(bool edited, std::size_t sceneCount) { return edited && sceneCount > 0; }

std::string moodTitle(const std::optional<std::string>& timelineName) { return timelineName.value_or("Your video"); }

LogoRow logoRow(const ArtDirection& art)
{
    const std::optional<std::string> file = art.logo ? art.logo->file : std::nullopt;
    const std::string notes = art.logo ? art.logo->notes : std::string();
    if (!file)
        return {"No logo yet", "Choose Logo\u2026", false, notes};
    // "assets/logo.svg" has its last slash at 6, so the name starts at 7: "logo.svg". A path
    // without a slash is shown whole.
    const std::size_t slash = file->find_last_of('/');
    return {slash == std::string::npos ? *file : file->substr(slash + 1), "Replace\u2026", true, notes};
}

} // namespace zoetra::artDirectionPlan
