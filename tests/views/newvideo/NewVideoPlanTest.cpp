#include "app/views/newvideo/NewVideoPlan.hpp"

#include "app/views/newvideo/FormatTile.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace newVideo;

TEST(NewVideoPlan, createNeedsEightCharactersAfterTrimmingAndAFoundAgent)
{
    struct Case {
        const char* name;
        const char* prompt;
        bool agent;
        bool enabled;
    };
    const Case cases[] = {
        {"seven characters", "Launch!", true, false},
        {"eight characters", "Launch!!", true, true},
        {"seven between spaces and line breaks", "  \n Launch! \n\t ", true, false},
        {"spaces and line breaks only", "          \n\n          \t", true, false},
        {"eight characters but no agent", "A launch video for my app", false, false},
        {"a family emoji is one character: seven", "Launch\U0001F468\u200D\U0001F469\u200D\U0001F467", true, false},
        {"a family emoji is one character: eight", "Launch \U0001F468\u200D\U0001F469\u200D\U0001F467", true, true},
        {"a letter and its accent are one character", "Cafe\u0301 ad", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canCreate(c.prompt, c.agent), c.enabled) << c.name;
}

TEST(NewVideoPlan, suggestsTheFirstFourWordsWithACapitalOrUntitledVideo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a 30-second launch video for my app", "A 30 second launch"},
        {"what's new?", "What s new"},
        {"Hello, world! How are you", "Hello world How are"},
        {"???", "Untitled Video"},
        {"", "Untitled Video"},
        {" \n\t ", "Untitled Video"},
        {"\u00DF", "SS"},
        {"\u00E9clair time", "\u00C9clair time"},
        {"e\u0301clair time", "E\u0301clair time"},
        {"  Ship it\n", "Ship it"},
        {"price $5 + tax \u20AC3 now", "Price $5 + tax"},
        {"Q1/Q2 (recap) & \u201Cplans\u201D", "Q1 Q2 recap plans"},
        {"line\u2028break\u00A0nbsp_under", "Line break nbsp under"},
        {"\u65E5\u672C\u8A9E\u3001\u30C6\u30B9\u30C8", "\u65E5\u672C\u8A9E \u30C6\u30B9\u30C8"},
    };
    for (const auto& [prompt, expected] : cases)
        EXPECT_EQ(suggestedName(prompt), expected) << prompt;
}

TEST(NewVideoPlan, offersAFifthLengthSegmentForOtherLengthsAndStepsWithinBounds)
{
    struct Case {
        double seconds;
        std::vector<double> segments;
        std::size_t selected;
    };
    const Case cases[] = {
        {30, {15, 30, 45, 60}, 1},     {35, {15, 30, 45, 60, 35}, 4}, {40, {15, 30, 45, 60, 40}, 4},
        {45, {15, 30, 45, 60}, 2},     {5, {15, 30, 45, 60, 5}, 4},   {180, {15, 30, 45, 60, 180}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lengthSegments(c.seconds), (LengthSegments{c.segments, c.selected})) << c.seconds;

    double seconds = 30;
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        seconds = lengthRange.stepped(seconds, +1);
        labels.push_back(lengthLabel(seconds));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"35s", "40s", "45s"}));
    EXPECT_EQ(lengthRange.stepped(5, -1), 5);
    EXPECT_EQ(lengthRange.stepped(10, -1), 5);
    EXPECT_EQ(lengthRange.stepped(180, +1), 180);
    EXPECT_EQ(tempoRange.stepped(60, -1), 60);
    EXPECT_EQ(tempoRange.stepped(180, +1), 180);
    EXPECT_EQ(tempoRange.stepped(120, +1), 121);
    EXPECT_EQ(tempoLabel(120), "120 BPM");
    EXPECT_EQ(tempoLabel(99.9), "99 BPM") << "the whole part";
}

TEST(NewVideoPlan, offersPlusUntilFourColoursAndMinusWhileThereIsOne)
{
    const ColorButtons expected[] = {{true, false}, {true, true}, {true, true}, {true, true}, {false, true}};
    for (std::size_t colors = 0; colors <= 4; ++colors)
        EXPECT_EQ(colorButtons(colors), expected[colors]) << colors;
}

TEST(NewVideoPlan, theFourFormatsHaveTheirSizesCaptionsAndGlyphs)
{
    struct Case {
        VideoFormat format;
        long long width;
        long long height;
        const char* caption;
        const char* size;
        const char* spoken;
        QRectF glyph;
    };
    const double feedWidth = 30.0 * 1080 / 1350;
    const Case cases[] = {
        {VideoFormat::landscape, 1920, 1080, "16:9", "1920\u00D71080", "landscape, 1920\u00D71080", {2, 17 - 30 * 1080.0 / 1920 / 2, 30, 30 * 1080.0 / 1920}},
        {VideoFormat::portrait, 1080, 1920, "9:16", "1080\u00D71920", "portrait, 1080\u00D71920", {17 - 30 * 1080.0 / 1920 / 2, 2, 30 * 1080.0 / 1920, 30}},
        {VideoFormat::square, 1080, 1080, "1:1", "1080\u00D71080", "square, 1080\u00D71080", {2, 2, 30, 30}},
        {VideoFormat::feed, 1080, 1350, "4:5", "1080\u00D71350", "feed, 1080\u00D71350", {17 - feedWidth / 2, 2, feedWidth, 30}},
    };
    for (const Case& c : cases) {
        Fields fields;
        fields.prompt = "A launch video";
        fields.format = c.format;
        const Brief made = brief(fields);
        EXPECT_EQ(made.width, c.width) << videoFormat::rawValue(c.format);
        EXPECT_EQ(made.height, c.height) << videoFormat::rawValue(c.format);
        EXPECT_EQ(made.fps, 60) << videoFormat::rawValue(c.format);
        EXPECT_EQ(videoFormat::caption(c.format), c.caption);
        EXPECT_EQ(videoFormat::sizeText(c.format), c.size);
        EXPECT_EQ(videoFormat::spokenDescription(c.format), c.spoken);
        const QRectF glyph = FormatTile::glyphBox(c.format);
        EXPECT_NEAR(glyph.x(), c.glyph.x(), 1e-9) << videoFormat::rawValue(c.format);
        EXPECT_NEAR(glyph.y(), c.glyph.y(), 1e-9) << videoFormat::rawValue(c.format);
        EXPECT_NEAR(glyph.width(), c.glyph.width(), 1e-9) << videoFormat::rawValue(c.format);
        EXPECT_NEAR(glyph.height(), c.glyph.height(), 1e-9) << videoFormat::rawValue(c.format);
    }
}

TEST(NewVideoPlan, theBriefTakesTheFieldsAsTheyAreSaveWhereTrimmedOrMapped)
{
    Fields fields;
    fields.prompt = "  Ship it\n";
    fields.name = "   ";
    Brief made = brief(fields);
    EXPECT_EQ(made.name, "Ship it") << "a name of spaces gives the suggestion";
    EXPECT_EQ(made.prompt, "Ship it");
    EXPECT_EQ(made.seconds, 30);
    EXPECT_EQ(made.style, "minimal");
    EXPECT_EQ(made.bpm, 120);
    EXPECT_EQ(made.brand, Brief::Brand{}) << "no logo, no colours, no font";

    const std::pair<const char*, const char*> names[] = {
        {"  My launch  ", "  My launch  "},
        {"Q1/Q2 recap", "Q1/Q2 recap"},
        {"\n", "Ship it"},
    };
    for (const auto& [typed, expected] : names) {
        fields.name = typed;
        EXPECT_EQ(brief(fields).name, expected) << typed;
    }

    fields.styleNotes = "  warm, no neon  ";
    fields.font = "  ";
    fields.colors = {{1, 0, 0}, {199 / 255.0, 1, 61 / 255.0}, {0, 0.5, 1}};
    fields.bpm = 96;
    fields.seconds = 35;
    fields.style = "kinetic";
    fields.logo = "/in/logo.svg";
    fields.music = "/in/song.mp3";
    made = brief(fields);
    EXPECT_EQ(made.styleNotes, "  warm, no neon  ");
    EXPECT_EQ(made.brand.font, "  ") << "a font of spaces is kept as typed";
    EXPECT_EQ(made.brand.colors, (std::vector<std::string>{"#ff0000", "#c7ff3d", "#0080ff"}));
    EXPECT_EQ(made.brand.logo, std::nullopt) << "the logo travels as a file";
    EXPECT_EQ(made.bpm, 96) << "kept with music";
    EXPECT_EQ(made.seconds, 35);
    EXPECT_EQ(made.style, "kinetic");
}

} // namespace
} // namespace zoetra
