#include "app/views/kit/LayerStyle.hpp"
#include "app/views/kit/TransitionStyle.hpp"
#include "app/views/timeline/TypeTile.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include "testing/WidgetShots.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

const QColor textBlue = QColor::fromRgbF(0.2f, 0.47f, 0.96f);
const QColor imageGreen = QColor::fromRgbF(0.2f, 0.68f, 0.42f);
const QColor shapeOrange = QColor::fromRgbF(0.96f, 0.55f, 0.16f);
const QColor componentViolet = QColor::fromRgbF(0.55f, 0.36f, 0.93f);

TEST(LayerStyle, namesColoursAndMarksEachTypeMatchingTheBuiltInsExactly)
{
    struct Case {
        const char* type;
        const char* kind;
        QColor color;
        const char* symbol;
    };
    const Case cases[] = {
        {"Text", "Text layer", textBlue, "textformat"},
        {"Image", "Image layer", imageGreen, "photo"},
        {"Shape", "Shape layer", shapeOrange, "square.on.circle"},
        // Lower case, a blank or a longer word is a project component, not a built-in type.
        {"text", "Text \u00B7 animated layer", componentViolet, "sparkles"},
        {"Text ", "Text \u00B7 animated layer", componentViolet, "sparkles"},
        {"TextBox", "Text box \u00B7 animated layer", componentViolet, "sparkles"},
        {"LowerThird", "Lower third \u00B7 animated layer", componentViolet, "sparkles"},
        {"lower_third", "Lower third \u00B7 animated layer", componentViolet, "sparkles"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layerStyle::kind(c.type), c.kind) << '"' << c.type << '"';
        EXPECT_EQ(layerStyle::color(c.type), c.color) << '"' << c.type << '"';
        EXPECT_EQ(layerStyle::symbol(c.type), c.symbol) << '"' << c.type << '"';
        EXPECT_TRUE(symbols::has(layerStyle::symbol(c.type)));
    }
}

TEST(TransitionStyle, namesTheFiveTypesInPickerOrderAndEverythingElseACut)
{
    std::vector<std::string> names;
    for (const auto& transition : transitionStyle::all)
        names.emplace_back(transition.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Crossfade", "Push", "Zoom", "Blur", "Wipe"}));

    const std::pair<std::optional<std::string>, std::pair<const char*, const char*>> cases[] = {
        {"crossfade", {"Crossfade", "circle.lefthalf.filled"}},
        {"push", {"Push", "arrow.left.to.line"}},
        {"zoom", {"Zoom", "plus.magnifyingglass"}},
        {"blur", {"Blur", "aqi.medium"}},
        {"wipe", {"Wipe", "rectangle.righthalf.inset.filled"}},
        {"Crossfade", {"Cut", "scissors"}},
        {"", {"Cut", "scissors"}},
        {"dissolve", {"Cut", "scissors"}},
        {std::nullopt, {"Cut", "scissors"}},
    };
    for (const auto& [type, expected] : cases) {
        EXPECT_EQ(transitionStyle::name(type), expected.first) << type.value_or("(none)");
        EXPECT_EQ(transitionStyle::icon(type), expected.second) << type.value_or("(none)");
        EXPECT_TRUE(symbols::has(QString::fromStdString(transitionStyle::icon(type))));
    }
}

TEST(TypeTile, scalesItsCornersAndSymbolWithItsSizeAndPaintsTheLaneColour)
{
    const TypeTile::Look look = TypeTile::look("Text", 20);
    EXPECT_DOUBLE_EQ(look.cornerRadius, 5.6);
    EXPECT_DOUBLE_EQ(look.symbolSize, 10);
    EXPECT_EQ(look.symbol, "textformat");

    TypeTile tile("Image", 40);
    tile.resize(tile.sizeHint());
    EXPECT_EQ(tile.size(), QSize(40, 40));
    const QImage shot = test::screenshot(tile, "type-tile-image");
    EXPECT_FALSE(test::near(shot.pixelColor(0, 0), imageGreen, 40)) << "the corner is rounded off";
    EXPECT_TRUE(test::near(shot.pixelColor(20, 38), imageGreen, 12)) << "near the bottom the gradient is the lane colour";
    int white = 0;
    for (int x = 10; x < 30; ++x)
        white += test::near(shot.pixelColor(x, 20), Qt::white, 30) ? 1 : 0;
    EXPECT_GT(white, 0) << "the white symbol crosses the middle";
}

} // namespace
} // namespace zoetra
