#include "kit/core/documents/ArtDirectionEdits.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

ArtDirection twoSwatches()
{
    ArtDirection art;
    art.palette = {{"Ink", "#111111", "text"}, {"Paper", "#fafafa", "ground"}};
    return art;
}

TEST(ArtDirectionEdits, anIndexThatNamesNoEntryChangesNothing)
{
    ArtDirection art = twoSwatches();
    ArtDirectionEdits::remove(art.palette, 2);
    ArtDirectionEdits::replace(art.palette, 7, {"Lime", "#c6ff00", ""});
    ArtDirectionEdits::remove(art.notes, 0);
    EXPECT_EQ(art, twoSwatches());

    ArtDirectionEdits::replace(art.palette, 1, {"Lime", "#c6ff00", ""});
    ArtDirectionEdits::remove(art.palette, 0);
    EXPECT_EQ(art.palette, (std::vector<ArtDirection::Swatch>{{"Lime", "#c6ff00", ""}}));
}

TEST(ArtDirectionEdits, theLogosFileAndNotesChangeApart)
{
    ArtDirection art;
    ArtDirectionEdits::removeLogoFile(art);
    EXPECT_EQ(art.logo, std::nullopt);
    ArtDirectionEdits::setLogoNotes(art, "Keep clear space");
    EXPECT_EQ(art.logo, (ArtDirection::Logo{std::nullopt, "Keep clear space"}));
    ArtDirectionEdits::setLogoFile(art, "assets/logo.svg");
    EXPECT_EQ(art.logo, (ArtDirection::Logo{"assets/logo.svg", "Keep clear space"}));
    ArtDirectionEdits::removeLogoFile(art);
    EXPECT_EQ(art.logo, (ArtDirection::Logo{std::nullopt, "Keep clear space"}));
}

} // namespace
} // namespace zoetra
