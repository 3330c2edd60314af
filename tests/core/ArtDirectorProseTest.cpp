#include "kit/core/website/ArtDirectorProse.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {
using Swatch = ArtDirection::Swatch;
using Note = ArtDirection::Note;

WebsiteFindings findings()
{
    WebsiteFindings f;
    f.host = "acme.com";
    f.name = "Acme";
    f.palette = {{"Background", "#FFFFFF", "The page's main canvas"}, {"Ink", "#111111", "Headlines"}};
    f.logoFile = "assets/logo.svg";
    return f;
}

TEST(ArtDirectorProse, parseProseReadsTheOutermostObject)
{
    const auto prose = ArtDirectorProse::parseProse(
        "Sure! ```json\n{\"mood\": \"Bold\", \"logo\": \"Sign off big\", \"palette\": [{\"name\": \"Snow\"}]}\n```");
    ASSERT_TRUE(prose);
    EXPECT_EQ(prose->mood, "Bold");
    EXPECT_EQ(prose->logo, (ArtDirection::Logo{std::nullopt, "Sign off big"}));
    EXPECT_EQ(prose->palette.size(), 1u);

    for (const char* unreadable : {"no json here", "} backwards {", "{not json}", "[1]", "{\"mood\": 3}"})
        EXPECT_EQ(ArtDirectorProse::parseProse(unreadable), std::nullopt) << unreadable;
    EXPECT_EQ(ArtDirectorProse::parseProse("{\"logo\": {\"notes\": \"x\"}}")->logo, (ArtDirection::Logo{std::nullopt, "x"}));
}

TEST(ArtDirectorProse, readReplySaysWhyNoProseCameBack)
{
    struct Case {
        const char* reply;
        bool readable;
        std::optional<std::string> missing;
    };
    const Case cases[] = {
        {"{\"mood\": \"Bold\"}", true, std::nullopt},
        {"Here: {\"cuts\": \"Hard cuts on the beat\"}", true, std::nullopt},
        {"", false, "the agent sent no reply"},
        {" \n\t\n", false, "the agent sent no reply"},
        {"I cannot help with that.", false, "the agent's reply held no readable JSON object"},
        {"{\"mood\": 3}", false, "the agent's reply held no readable JSON object"},
        {"{}", true, "the agent's reply gave no mood, layout, motion or cuts"},
        {"{\"mood\": \"\", \"logo\": \"Big\", \"notes\": [{\"title\": \"Voice\", \"body\": \"Warm\"}]}", true,
         "the agent's reply gave no mood, layout, motion or cuts"},
    };
    for (const Case& c : cases) {
        const ArtDirectorProse::ProseReading reading = ArtDirectorProse::readReply(c.reply);
        EXPECT_EQ(reading.prose.has_value(), c.readable) << c.reply;
        EXPECT_EQ(reading.prose, ArtDirectorProse::parseProse(c.reply)) << "what is readable still merges: " << c.reply;
        EXPECT_EQ(reading.missing, c.missing) << c.reply;
    }
}

TEST(ArtDirectorProse, mergeTakesNamesOnlyWhenThePalettesMatchInLength)
{
    ArtDirection prose;
    prose.palette = {{"", "#000000", "Every frame"}, {"Night", "#222222", ""}};
    const ArtDirection merged = ArtDirectorProse::merge(findings(), prose, {});
    EXPECT_EQ(merged.palette, (std::vector<Swatch>{{"Background", "#FFFFFF", "Every frame"}, {"Night", "#111111", "Headlines"}}));

    // The agent may give two colours one name, or a colour the name the site gave another.
    prose.palette = {{"Night", "", ""}, {"Night", "", ""}};
    EXPECT_EQ(ArtDirectorProse::merge(findings(), prose, {}).palette,
              (std::vector<Swatch>{{"Night", "#FFFFFF", "The page's main canvas"}, {"Night 2", "#111111", "Headlines"}}));
    prose.palette = {{"", "", ""}, {"Background", "", ""}};
    EXPECT_EQ(ArtDirectorProse::merge(findings(), prose, {}).palette,
              (std::vector<Swatch>{{"Background", "#FFFFFF", "The page's main canvas"},
                                   {"Background 2", "#111111", "Headlines"}}));

    prose.palette.pop_back();
    EXPECT_EQ(ArtDirectorProse::merge(findings(), prose, {}).palette, findings().palette);

    ArtDirection base;
    base.palette = {{"Old", "#123456", ""}};
    base.mood = "Calm";
    WebsiteFindings empty = findings();
    empty.palette.clear();
    const ArtDirection withoutProse = ArtDirectorProse::merge(empty, std::nullopt, base);
    EXPECT_TRUE(withoutProse.palette.empty()) << "the base palette is never kept";
    EXPECT_EQ(withoutProse.mood, "Calm");
}

TEST(ArtDirectorProse, mergeRulesAndLogo)
{
    ArtDirection base;
    base.typography = {{"Body", "Georgia", 400, "", "", ""}};
    base.layout = "Grid";
    base.logo = ArtDirection::Logo{"assets/old.png", "Small"};
    base.notes = {{"From the website", "old"}, {"Brand voice", "old voice"}, {"Keep", "me"}};
    ArtDirection prose;
    prose.mood = "Loud";
    prose.logo = ArtDirection::Logo{std::nullopt, "Big ending"};
    prose.notes = {{"Brand voice", "new voice"}};

    const ArtDirection merged = ArtDirectorProse::merge(findings(), prose, base);
    EXPECT_EQ(merged.typography, base.typography) << "a site without text styles keeps the base's";
    EXPECT_EQ(merged.mood, "Loud");
    EXPECT_EQ(merged.layout, "Grid");
    EXPECT_EQ(merged.logo, (ArtDirection::Logo{"assets/logo.svg", "Big ending"}));
    ASSERT_EQ(merged.notes.size(), 3u);
    EXPECT_EQ(merged.notes[0], (Note{"From the website", "Acme \u2014 acme.com."}));
    EXPECT_EQ(merged.notes[1], (Note{"Brand voice", "new voice"}));
    EXPECT_EQ(merged.notes[2], (Note{"Keep", "me"}));

    WebsiteFindings noLogo = findings();
    noLogo.logoFile.reset();
    EXPECT_EQ(ArtDirectorProse::merge(noLogo, std::nullopt, {}).logo, (ArtDirection::Logo{std::nullopt, ""}));
    EXPECT_EQ(ArtDirectorProse::merge(noLogo, std::nullopt, base).logo, base.logo);
}

TEST(ArtDirectorProse, websiteNoteAndPrompt)
{
    WebsiteFindings f = findings();
    f.tagline = "Tools for makers.";
    f.headings = {"One", "Two", "Three"};
    EXPECT_EQ(ArtDirectorProse::websiteNote(f).body,
              "Acme \u2014 acme.com. Tools for makers.\nOn the site: One \u00B7 Two \u00B7 Three");

    f.paragraphs = {"https://acme.com/about"};
    const std::string prompt = ArtDirectorProse::prompt(f);
    EXPECT_EQ(prompt.find("You are an art director setting up a motion graphics video for a brand. "
                          "This is what its website uses:\n\n{\n"),
              0u);
    EXPECT_NE(prompt.find("\"https://acme.com/about\""), std::string::npos) << "slashes unescaped";
    EXPECT_NE(prompt.find("\"tagline\": \"Tools for makers.\""), std::string::npos);
    const std::string ending = "\n\nReply with only a JSON object \u2014 no prose, no code fence \u2014 with these keys";
    EXPECT_NE(prompt.find(ending), std::string::npos);
    const std::string lastLine = "\nDon't use any tools. Don't invent colours or fonts.";
    EXPECT_EQ(prompt.substr(prompt.size() - lastLine.size()), lastLine);
}

TEST(WebsiteFindings, brandNameAndTagline)
{
    RawPage page;
    page.siteName = "  Acme Studio ";
    EXPECT_EQ(WebsiteFindings::brandName(page, "acme.com"), "Acme Studio");
    page.siteName.reset();
    page.title = "Acme | Home";
    EXPECT_EQ(WebsiteFindings::brandName(page, "acme.com"), "Acme");
    page.title = "| Home";
    EXPECT_EQ(WebsiteFindings::brandName(page, "acme.com"), "acme.com");
    page.ogTitle = "Acme \u2014 tools";
    EXPECT_EQ(WebsiteFindings::brandName(page, "acme.com"), "Acme");

    page.headings = {"First", "Second"};
    EXPECT_EQ(WebsiteFindings::from(page, "acme.com", std::nullopt).tagline, "First");
    page.description = "  ";
    EXPECT_EQ(WebsiteFindings::from(page, "acme.com", std::nullopt).tagline, "First");
    page.headings.clear();
    EXPECT_EQ(WebsiteFindings::from(page, "acme.com", std::nullopt).tagline, std::nullopt);
}

TEST(WebsiteFindings, rawPageDecodingIsStrict)
{
    const std::string good = R"({"title":"T","siteName":null,"icons":[],"headings":["H"],"paragraphs":[],
        "colors":[{"hex":"#FFFFFF","kind":"bg","weight":3}],"type":{"body":{"family":"Inter","weight":400,"size":16,"tracking":0,"upper":false}},
        "headlineInk":null})";
    const RawPage page = RawPage::parse(good);
    EXPECT_EQ(page.title, "T");
    EXPECT_EQ(page.colors, (std::vector<RawColor>{{"#FFFFFF", "bg", 3}}));
    EXPECT_EQ(page.type.at("body").family, "Inter");
    EXPECT_THROW(RawPage::parse(R"({"icons":[],"headings":[],"paragraphs":[],"colors":[]})"), Error);
    EXPECT_THROW(RawPage::parse(R"({"icons":[],"headings":[],"paragraphs":[],"colors":[{"hex":"#000000","kind":"bg"}],"type":{}})"), Error);
}

} // namespace
} // namespace zoetra
