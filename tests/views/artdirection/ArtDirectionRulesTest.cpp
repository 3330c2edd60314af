#include "app/views/artdirection/ArtDirectionBinding.hpp"
#include "app/views/artdirection/ArtDirectionEdits.hpp"
#include "app/views/artdirection/ArtDirectionPlan.hpp"
#include "app/views/artdirection/TextStyleSample.hpp"
#include "app/views/artdirection/WebsiteImportPlan.hpp"

#include "tests/testing/Files.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Swatch = ArtDirection::Swatch;
using TextStyle = ArtDirection::TextStyle;
using Note = ArtDirection::Note;

ArtDirection edited(ArtDirection art, const artDirectionEdits::Edit& edit)
{
    edit(art);
    return art;
}

TEST(ArtDirectionContent, showsTheStartingPointOnlyWithoutArtDirectionAndError)
{
    using artDirectionPlan::Content;
    struct Case {
        const char* name;
        bool error, art, import;
        Content expected;
    };
    const Case cases[] = {
        {"nothing yet", false, false, false, {false, false, true, true}},
        {"an import under way hides the website section", false, false, true, {false, true, true, false}},
        {"an art direction", false, true, false, {false, false, false, false}},
        {"an art direction being imported", false, true, true, {false, true, false, false}},
        {"an unreadable file: banner over an empty board", true, false, false, {true, false, false, false}},
        {"an unreadable file with one still held", true, true, false, {true, false, false, false}},
        {"an unreadable file during an import", true, false, true, {true, true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(artDirectionPlan::content(c.error, c.art, c.import), c.expected) << c.name;
}

TEST(ArtDirectionContent, sectionsShimmerByTheImportPhase)
{
    using artDirectionPlan::Section;
    const auto phaseOf = [](WebsiteImport::Phase phase) { return std::optional<WebsiteImport>({"acme.com", phase, {}}); };
    struct Case {
        const char* name;
        std::optional<WebsiteImport> import;
        std::vector<Section> shimmering;
    };
    const Case cases[] = {
        {"no import", std::nullopt, {}},
        {"reading", phaseOf(WebsiteImport::Reading{}), {Section::palette, Section::typography, Section::logo}},
        {"writing", phaseOf(WebsiteImport::Writing{}), {Section::mood, Section::rules, Section::notes}},
        {"done", phaseOf(WebsiteImport::Done{}), {}},
        {"failed", phaseOf(WebsiteImport::Failed{"no"}), {}},
    };
    for (const Case& c : cases) {
        std::vector<Section> shimmering;
        for (Section section : artDirectionPlan::sections)
            if (artDirectionPlan::shimmers(section, c.import))
                shimmering.push_back(section);
        EXPECT_EQ(shimmering, c.shimmering) << c.name;
    }
}

TEST(ArtDirectionContent, offersTheSceneUpdateOnlyAfterAnEditInAProjectWithScenes)
{
    struct Case {
        bool edited;
        std::size_t scenes;
        bool offered;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, false}, Case{false, 3, false}, Case{true, 1, true}})
        EXPECT_EQ(artDirectionPlan::offersSceneUpdate(c.edited, c.scenes), c.offered) << c.edited << " " << c.scenes;
}

TEST(ArtDirectionContent, theMoodPreviewIsTitledByTheProject)
{
    EXPECT_EQ(artDirectionPlan::moodTitle(std::string("Launch")), "Launch");
    EXPECT_EQ(artDirectionPlan::moodTitle(std::nullopt), "Your video");
}

TEST(ArtDirectionEdits, theAddTilesAppendTheirDefaults)
{
    using namespace artDirectionEdits;
    const ArtDirection art = edited(
        edited(edited({}, append(&ArtDirection::palette, newSwatch())), append(&ArtDirection::typography, newTextStyle())),
        append(&ArtDirection::notes, newNote()));
    EXPECT_EQ(art.palette, (std::vector<Swatch>{{"New colour", "#C7FF3D", ""}}));
    EXPECT_EQ(art.typography, (std::vector<TextStyle>{{"Body", "SF Pro Text", 400, "", "", ""}}));
    EXPECT_EQ(art.notes, (std::vector<Note>{{"", ""}}));
}

TEST(ArtDirectionEdits, anIndexPastTheEndReadsBlankAndChangesNothing)
{
    using namespace artDirectionEdits;
    ArtDirection art;
    art.palette = {{"Ink", "#111111", "Text"}};
    art.typography = {{"Headlines", "Inter", 700, "120px", "-0.02em", ""}};
    art.notes = {{"Blocks", "Reuse the card"}};

    // What "{}" decodes to: the reader's own defaults.
    EXPECT_EQ(elementAt(art.palette, 1), ArtDirection::parse(R"({"palette":[{}]})").palette.front());
    EXPECT_EQ(elementAt(art.typography, 5).weight, 400);
    EXPECT_EQ(elementAt(art.typography, 5).font, "");
    EXPECT_EQ(elementAt(art.notes, 1), (Note{"", ""}));
    EXPECT_EQ(elementAt(art.notes, 0), art.notes[0]);

    struct Case {
        const char* name;
        Edit edit;
    };
    const Case unchanged[] = {
        {"write a swatch past the end", replaceAt(&ArtDirection::palette, 1, Swatch{"X", "#FFFFFF", ""})},
        {"write a style past the end", replaceAt(&ArtDirection::typography, 3, newTextStyle())},
        {"write a note past the end", replaceAt(&ArtDirection::notes, 1, Note{"T", "B"})},
        {"remove a swatch past the end", removeAt(&ArtDirection::palette, 1)},
        {"remove a style past the end", removeAt(&ArtDirection::typography, 9)},
        {"remove a note past the end", removeAt(&ArtDirection::notes, 1)},
    };
    for (const Case& c : unchanged)
        EXPECT_EQ(edited(art, c.edit), art) << c.name;

    EXPECT_EQ(edited(art, replaceAt(&ArtDirection::notes, 0, Note{"T", "B"})).notes, (std::vector<Note>{{"T", "B"}}));
    EXPECT_TRUE(edited(art, removeAt(&ArtDirection::palette, 0)).palette.empty());
}

TEST(ArtDirectionEdits, logoNotesAndRemoveKeepWhatTheyDoNotTouch)
{
    using namespace artDirectionEdits;
    const ArtDirection notedOnly = edited({}, setLogoNotes("Rises from a mask"));
    ASSERT_TRUE(notedOnly.logo);
    EXPECT_EQ(*notedOnly.logo, (ArtDirection::Logo{std::nullopt, "Rises from a mask"}));
    EXPECT_EQ(artDirectionPlan::logoRow(notedOnly),
              (artDirectionPlan::LogoRow{"No logo yet", "Choose Logo\u2026", false, "Rises from a mask"}));

    const ArtDirection chosen = edited(notedOnly, setLogoFile("assets/brand/mark.svg"));
    EXPECT_EQ(*chosen.logo, (ArtDirection::Logo{"assets/brand/mark.svg", "Rises from a mask"}));
    EXPECT_EQ(artDirectionPlan::logoRow(chosen),
              (artDirectionPlan::LogoRow{"mark.svg", "Replace\u2026", true, "Rises from a mask"}));

    const ArtDirection removed = edited(chosen, clearLogoFile());
    EXPECT_EQ(*removed.logo, (ArtDirection::Logo{std::nullopt, "Rises from a mask"}));
    EXPECT_EQ(edited({}, clearLogoFile()), ArtDirection{}) << "no logo stays no logo";
    EXPECT_EQ(artDirectionPlan::logoRow({}), (artDirectionPlan::LogoRow{"No logo yet", "Choose Logo\u2026", false, ""}));
}

/// The bindings over the real model: reads follow the model, writes go
/// through its update, and an index past the end writes nothing.
TEST(ArtDirectionBindings, readAndWriteTheModelsArtDirection)
{
    test::ModelRig rig;
    test::TemporaryFolder project;
    test::ModelRig::writeSmallProject(project.path());
    test::writeFile(project.path() / "art-direction.json", R"({"mood":"Calm","notes":[{"title":"A","body":"B"}]})");
    rig.model().open(project.path(), false);
    rig.advance(0ms);
    AppModel& model = rig.model();

    auto mood = artDirectionBinding::bind(model.artDirection(), &ArtDirection::mood);
    EXPECT_EQ(mood.get(), "Calm");
    mood.set("Bold");
    EXPECT_EQ(model.artDirection().current()->mood, "Bold");

    auto pastEnd = artDirectionBinding::bindElement(model.artDirection(), &ArtDirection::notes, 1);
    EXPECT_EQ(pastEnd.get(), (Note{"", ""}));
    const ArtDirection before = *model.artDirection().current();
    pastEnd.set(Note{"Never", "stored"});
    EXPECT_EQ(*model.artDirection().current(), before);

    auto first = artDirectionBinding::bindElement(model.artDirection(), &ArtDirection::notes, 0);
    first.set(Note{"A", "Changed"});
    EXPECT_EQ(model.artDirection().current()->notes, (std::vector<Note>{{"A", "Changed"}}));
}

TEST(TextStyleSample, specimenSizeReadsTheLeadingNumber)
{
    struct Case {
        const char* size;
        double points;
    };
    const Case cases[] = {
        {"120px", 120 / 2.6}, {"120", 120 / 2.6}, {"120pt", 120 / 2.6}, {"", 44},     {"40px", 22},
        {"200px", 56},        {"2.5rem", 22},     {"-12px", 44},         {"1.5.2", 44}, {"px", 44},
        {".", 44},            {"100.5px", 100.5 / 2.6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(textStyleSample::specimenSize(QString::fromUtf8(c.size)), c.points, 1e-9) << c.size;
}

TEST(WebsiteImportRules, theFieldStartsForAnAddressUnlessAnImportIsUnderWay)
{
    const auto in = [](WebsiteImport::Phase phase) { return std::optional<WebsiteImport>({"acme.com", phase, {}}); };
    struct Case {
        const char* address;
        std::optional<WebsiteImport> import;
        bool starts;
    };
    const Case cases[] = {
        {"acme.com", std::nullopt, true},
        {"  acme.com ", std::nullopt, true},
        {" \t ", std::nullopt, false},
        {"", std::nullopt, false},
        {"acme.com", in(WebsiteImport::Reading{}), false},
        {"acme.com", in(WebsiteImport::Writing{}), false},
        {"acme.com", in(WebsiteImport::Done{}), true},
        {"acme.com", in(WebsiteImport::Failed{"no"}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(websiteImportPlan::canStart(c.address, c.import), c.starts) << "'" << c.address << "'";
}

TEST(WebsiteImportRules, theCardsTitleAndStepsFollowThePhase)
{
    using websiteImportPlan::Step;
    using Icon = websiteImportPlan::StepIcon;
    const std::string reading = "Reading colours, type and logo";
    const std::string writing = "Writing the mood and rules with Claude Code";
    struct Case {
        const char* name;
        WebsiteImport import;
        std::string title;
        Step first, second;
        bool closable;
    };
    const Case cases[] = {
        {"reading", {"acme.com", WebsiteImport::Reading{}, {}}, "Importing acme.com",
         {reading, Icon::spinner, false, {}}, {writing, Icon::spinner, false, {}}, false},
        {"reading with a summary", {"acme.com", WebsiteImport::Reading{}, "4 colours"}, "Importing acme.com",
         {reading, Icon::circle, false, "4 colours"}, {writing, Icon::spinner, false, {}}, false},
        {"writing", {"acme.com", WebsiteImport::Writing{}, "4 colours"}, "Importing acme.com",
         {reading, Icon::checkmark, true, "4 colours"}, {writing, Icon::spinner, false, {}}, false},
        {"done", {"acme.com", WebsiteImport::Done{}, "4 colours · logo"}, "Imported from acme.com",
         {reading, Icon::checkmark, true, "4 colours · logo"}, {writing, Icon::checkmark, true, {}}, true},
        {"done without prose", {"acme.com", WebsiteImport::Done{"the agent sent no reply"}, "4 colours"},
         "Imported from acme.com", {reading, Icon::checkmark, true, "4 colours"},
         {writing, Icon::circle, false, "the agent sent no reply"}, true},
        {"done without an agent",
         {"acme.com", WebsiteImport::Done{"no coding agent chosen: the mood and rules are unchanged"}, "4 colours"},
         "Imported from acme.com", {reading, Icon::checkmark, true, "4 colours"},
         {writing, Icon::circle, false, "no coding agent chosen: the mood and rules are unchanged"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(websiteImportPlan::title(c.import), c.title) << c.name;
        const auto steps = websiteImportPlan::steps(c.import, std::string("Claude Code"));
        EXPECT_EQ(steps[0], c.first) << c.name;
        EXPECT_EQ(steps[1], c.second) << c.name;
        EXPECT_EQ(websiteImportPlan::closable(c.import), c.closable) << c.name;
        EXPECT_EQ(websiteImportPlan::failure(c.import), std::nullopt) << c.name;
    }

    const WebsiteImport failed{"acme", WebsiteImport::Failed{"That doesn't look like a web address."}, {}};
    EXPECT_EQ(websiteImportPlan::title(failed), "Couldn't import acme");
    EXPECT_EQ(websiteImportPlan::failure(failed), "That doesn't look like a web address.");
    EXPECT_TRUE(websiteImportPlan::closable(failed));

    EXPECT_EQ(websiteImportPlan::steps({"acme.com", WebsiteImport::Writing{}, {}}, std::nullopt)[1].label,
              "Writing the mood and rules with the agent");
}

} // namespace
} // namespace zoetra
