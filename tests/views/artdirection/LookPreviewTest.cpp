/*
 * Draws the look preview at 300 by 170 and compares single pixels of the screenshot with the
 * colours its art direction should give. The positions of dots and accent bar come from the
 * preview's own layout, so the tests follow the drawing if it moves; only the ground is read at
 * fixed points. The last test draws nothing and checks the headline font alone, as text styles and
 * the project root change.
 */
#include "app/views/artdirection/LookPreview.hpp"
#include "app/views/kit/BrandFonts.hpp"

#include "kit/core/documents/LookColors.hpp"
#include "kit/core/documents/StylePreset.hpp"

#include "testing/TemporaryFolder.hpp"
#include "testing/WidgetShots.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

// The channels must be fractions from 0 to 1, the range that fromRgbF accepts.
QColor lookColor(const hexColor::RGB& rgb)
{
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

ArtDirection paletteOf(std::vector<ArtDirection::Swatch> swatches)
{
    ArtDirection art;
    art.palette = std::move(swatches);
    return art;
}

TEST(LookPreview, drawsEachPresetInItsGroundAndAccent)
{
    for (const StylePreset& preset : StylePreset::all()) {
        LookPreview preview(preset.artDirection, QString::fromStdString(preset.name), std::nullopt);
        preview.resize(300, 170);
        const QImage shot = test::screenshot(preview, QString::fromStdString("look-preview-" + preset.id));
        const LookColors colors = LookColors::of(preset.artDirection);
        // This point is 20 pixels from the top and right edges, so it shows the ground only while
        // nothing else is drawn in that corner.
        EXPECT_TRUE(test::near(shot.pixelColor(280, 20), lookColor(colors.background))) << preset.id;
        const LookPreview::Layout layout = preview.layout();
        // An assertion, because the bar is dereferenced below and must exist exactly when the look
        // has an accent.
        ASSERT_EQ(layout.accentBar.has_value(), colors.accent.has_value()) << preset.id;
        if (colors.accent) {
            EXPECT_TRUE(test::near(shot.pixelColor(layout.accentBar->center().toPoint()), lookColor(*colors.accent)))
                << preset.id;
        }
        // Palettes longer than six are cut: four swatches give four dots, eight give six. The
        // count is asserted before the loop indexes the dots.
        const std::size_t dots = std::min<std::size_t>(preset.artDirection.palette.size(), 6);
        ASSERT_EQ(layout.dots.size(), dots) << preset.id;
        for (std::size_t i = 0; i < dots; ++i)
            EXPECT_TRUE(test::near(shot.pixelColor(layout.dots[i].center().toPoint()),
                                   lookColor(hexColor::read(preset.artDirection.palette[i].hex)), 3))
                << preset.id << " dot " << i;
    }
}

TEST(LookPreview, showsAtMostSixDotsAndNoBarWithoutAnAccent)
{
    // Seven entries, one over the limit. Red, green and blue are equal in each, so none can serve
    // as an accent.
    const char* hexes[] = {"#FFFFFF", "#000000", "#222222", "#444444", "#666666", "#888888", "#AAAAAA"};
    std::vector<ArtDirection::Swatch> seven;
    for (const char* hex : hexes)
        seven.push_back({"Grey", hex, ""});
    LookPreview preview(paletteOf(seven), QStringLiteral("Seven greys"), std::nullopt);
    preview.resize(300, 170);
    const LookPreview::Layout layout = preview.layout();
    EXPECT_EQ(layout.dots.size(), 6u);
    EXPECT_FALSE(layout.accentBar) << "greys have no saturation";
    const QImage shot = test::screenshot(preview, "look-preview-seven-greys");
    // A point 13 pixels right of the sixth dot, where the row would go on. White there is the
    // ground; a seventh dot would show #AAAAAA.
    const QPointF seventh = layout.dots.back().center() + QPointF(13, 0);
    EXPECT_TRUE(test::near(shot.pixelColor(seventh.toPoint()), Qt::white)) << "no seventh dot";

    // An art direction without swatches still draws, on a white ground.
    LookPreview empty(ArtDirection{}, QStringLiteral("Nothing yet"), std::nullopt);
    empty.resize(300, 170);
    EXPECT_TRUE(empty.layout().dots.empty());
    EXPECT_FALSE(empty.layout().accentBar);
    const QImage blank = test::screenshot(empty, "look-preview-empty");
    EXPECT_TRUE(test::near(blank.pixelColor(150, 20), Qt::white));

    // A swatch whose text is not a hex colour keeps its place in the row and is drawn black, so
    // the dots after it would not shift.
    LookPreview unreadable(paletteOf({{"Paper", "#FFFFFF", ""}, {"Ink", "charcoal", ""}}), QStringLiteral("x"),
                           std::nullopt);
    unreadable.resize(300, 170);
    const QImage dark = test::screenshot(unreadable, "look-preview-unreadable");
    EXPECT_TRUE(test::near(dark.pixelColor(unreadable.layout().dots[1].center().toPoint()), Qt::black, 3));
}

TEST(LookPreview, setsTheHeadlineInTheFirstTextStylesFamilyAndWeight)
{
    ArtDirection art;
    LookPreview preview(art, QStringLiteral("Headline"), std::nullopt);
    EXPECT_EQ(preview.headlineFont().weight(), QFont::DemiBold) << "no text style: the system font, semibold";
    EXPECT_EQ(preview.headlineFont().pointSizeF(), brand::systemFont(26).pointSizeF());

    // The two styles differ in both family and weight, so taking either value from the second one
    // would show. Weight 300 is QFont::Light.
    art.typography = {{"Headlines", "DejaVu Serif", 300, "", "", ""}, {"Body", "DejaVu Sans", 800, "", "", ""}};
    preview.setArt(art);
    EXPECT_EQ(preview.headlineFont().weight(), QFont::Light) << "the first style's weight";
    EXPECT_EQ(preview.headlineFont().families().front(), "DejaVu Serif");

    test::TemporaryFolder project;
    std::filesystem::create_directories(project.path() / "assets/fonts");
    // The copy gets another file name, so the family expected at the end can only come from inside
    // the font. It needs the DejaVu font installed at this path, as copy_file throws without it.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                               project.path() / "assets/fonts/Brand.ttf");
    art.typography = {{"Brand", "assets/fonts/Brand.ttf", 400, "", "", ""}};
    preview.setArt(art);
    EXPECT_EQ(preview.headlineFont().families().front(), "assets/fonts/Brand.ttf") << "without a project, the path itself";
    // Setting the root is enough to resolve the relative font path again, with no second setArt.
    preview.setRoot(project.path());
    EXPECT_EQ(preview.headlineFont().families().front(), "DejaVu Sans Mono") << "the project file's own family";
}

} // namespace
} // namespace zoetra
