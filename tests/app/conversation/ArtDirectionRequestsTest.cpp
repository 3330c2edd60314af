// The art-direction requests on the model's fakes: a website's brand read into
// the open project, the board opened on the file, the scenes asked to follow it.
#include "app/conversation/ArtDirectionRequests.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "app/model/AppModel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace zoetra::artDirectionRequestsTest {

using namespace std::chrono_literals;
using Import = WebsiteImport;

/// What a site with `swatches` colours, text styles in `fonts` and perhaps a logo yields.
WebsiteFindings site(int swatches, std::vector<std::string> fonts, bool logo)
{
    WebsiteFindings findings;
    findings.host = "brand.example";
    findings.name = "Brand";
    for (int i = 0; i < swatches; ++i)
        findings.palette.push_back({"", "#10203" + std::to_string(i), ""});
    for (const std::string& font : fonts)
        findings.typography.push_back({"Heading", font, 700, "", "", ""});
    if (logo)
        findings.logoFile = "assets/logo.svg";
    return findings;
}

ArtDirection calm()
{
    ArtDirection art;
    art.mood = "Calm";
    art.motion = "Slow";
    return art;
}

constexpr const char* proseReply = R"({"mood":"Confident and bright","layout":"Big type","motion":"Snappy","cuts":"On the bar"})";

/// A model with a project open whose art direction is calm(), and, with
/// `agent`, an installed agent that writes the prose.
struct WebsiteImports {
    explicit WebsiteImports(bool agent = true)
    {
        project.write("art-direction.json", calm().encoded());
        if (agent)
            rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        EXPECT_EQ(model().agentAvailability().installation().has_value(), agent);
        model().open(project.root(), true);
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    ArtDirectionRequests& requests() { return rig.model().artDirectionRequests(); }
    /// Whether the selected agent was asked for the prose.
    bool agentAsked() const
    {
        return std::find(rig.trace.begin(), rig.trace.end(), "prose by claude-code /fake/bin/claude-code") !=
               rig.trace.end();
    }
    /// The agent answers with `reply`.
    void answer(const std::string& reply)
    {
        ASSERT_TRUE(agentAsked());
        rig.proseWritten.resolve(ArtDirectorProse::parseProse(reply));
        rig.advance(10ms);
    }
    std::string file() const { return test::readFile(project.root() / "art-direction.json"); }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}}};
    test::ModelRig rig;
};

TEST(WebsiteImport, aTextThatIsNoAddressOrNoProjectFailsAtOnceNamingTheText)
{
    WebsiteImports imports;
    for (const std::string text : {"   ", "", "not an address", "ftp://brand.example"}) {
        SCOPED_TRACE(text);
        imports.requests().importArtDirection(text);
        EXPECT_EQ(imports.model().artDirection().websiteImport(),
                  (Import{text, Import::Failed{"That doesn't look like a web address."}, std::nullopt}));
    }
    test::ModelRig closed;
    closed.model().artDirectionRequests().importArtDirection("brand.example");
    EXPECT_EQ(closed.model().artDirection().websiteImport(),
              (Import{"brand.example", Import::Failed{"That doesn't look like a web address."}, std::nullopt}));
    EXPECT_TRUE(closed.websiteReadFolders.empty());
}

TEST(WebsiteImport, thePhasesGoFromReadingThroughWritingToDone)
{
    WebsiteImports imports;
    imports.requests().importArtDirection("  www.brand.example/about ");
    EXPECT_EQ(imports.model().artDirection().websiteImport(), (Import{"brand.example", Import::Reading{}, std::nullopt}));
    EXPECT_EQ(imports.rig.websiteReadFolders, (std::vector<std::filesystem::path>{imports.project.root()}));

    const WebsiteFindings findings = site(6, {"Inter", "Inter"}, true);
    imports.rig.websiteRead.resolve({findings, std::nullopt});
    imports.rig.advance(10ms);
    EXPECT_EQ(imports.model().artDirection().websiteImport(),
              (Import{"brand.example", Import::Writing{}, "6 colours \u00b7 Inter \u00b7 logo"}));
    EXPECT_EQ(imports.model().artDirection().current(), ArtDirectorProse::merge(findings, std::nullopt, calm()));

    imports.answer(proseReply);
    EXPECT_EQ(imports.model().artDirection().websiteImport(),
              (Import{"brand.example", Import::Done{}, "6 colours \u00b7 Inter \u00b7 logo"}));
    const ArtDirection expected =
        ArtDirectorProse::merge(findings, ArtDirectorProse::parseProse(proseReply), calm());
    EXPECT_EQ(imports.model().artDirection().current(), expected);
    EXPECT_EQ(expected.mood, "Confident and bright");
    imports.rig.advance(500ms);
    EXPECT_EQ(imports.file(), expected.encoded());
}

TEST(WebsiteImport, withoutAnAgentTheSiteIsWrittenAndTheImportIsDone)
{
    WebsiteImports imports(false);
    imports.requests().importArtDirection("brand.example");
    EXPECT_FALSE(imports.agentAsked());
    const WebsiteFindings findings = site(1, {}, false);
    imports.rig.websiteRead.resolve({findings, std::nullopt});
    imports.rig.advance(10ms);
    EXPECT_EQ(imports.model().artDirection().websiteImport(), (Import{"brand.example", Import::Done{}, "1 colours"}));
    const ArtDirection expected = ArtDirectorProse::merge(findings, std::nullopt, calm());
    EXPECT_EQ(imports.model().artDirection().current(), expected);
    EXPECT_EQ(imports.model().artDirection().current()->motion, "Slow");
    imports.rig.advance(500ms);
    EXPECT_EQ(imports.file(), expected.encoded());
}

TEST(WebsiteImport, whyTheLogoWasNotSavedIsShownWithWhatWasFound)
{
    WebsiteImports imports(false);
    imports.requests().importArtDirection("brand.example");
    const std::string leftOut = "The logo at https://brand.example/logo.png was left out: it is not a PNG, JPEG, WebP or SVG image.";
    imports.rig.websiteRead.resolve({site(2, {}, false), leftOut});
    imports.rig.advance(10ms);
    EXPECT_EQ(imports.model().artDirection().websiteImport(), (Import{"brand.example", Import::Done{}, "2 colours", leftOut}));
}

TEST(WebsiteImport, aFailedReadOrAgentIsShownAsSuch)
{
    {
        WebsiteImports imports;
        imports.requests().importArtDirection("brand.example");
        imports.rig.websiteRead.fail(std::make_exception_ptr(
            WebsiteImporter::ImportError::unreachable("the server answered 404")));
        imports.rig.advance(10ms);
        EXPECT_EQ(imports.model().artDirection().websiteImport(),
                  (Import{"brand.example",
                          Import::Failed{"The website couldn't be opened: the server answered 404"},
                          std::nullopt}));
        EXPECT_EQ(imports.model().artDirection().current(), calm());
    }
    {
        WebsiteImports imports;
        imports.requests().importArtDirection("brand.example");
        const WebsiteFindings findings = site(2, {"Inter"}, false);
        imports.rig.websiteRead.resolve({findings, std::nullopt});
        imports.rig.advance(10ms);
        ASSERT_TRUE(imports.agentAsked());
        imports.rig.proseWritten.fail(
            std::make_exception_ptr(WebsiteImporter::ImportError::unreachable("overloaded")));
        imports.rig.advance(10ms);
        EXPECT_EQ(std::get_if<Import::Done>(&imports.model().artDirection().websiteImport()->phase) != nullptr, true);
        EXPECT_EQ(imports.model().artDirection().current(), ArtDirectorProse::merge(findings, std::nullopt, calm()));
    }
}

TEST(WebsiteImport, aClosedCardStaysClosedAndTheProseStillArrives)
{
    WebsiteImports imports;
    imports.requests().importArtDirection("brand.example");
    const WebsiteFindings findings = site(2, {"Inter"}, false);
    imports.rig.websiteRead.resolve({findings, std::nullopt});
    imports.rig.advance(10ms);
    imports.model().artDirection().dismissImport();
    imports.answer(proseReply);
    EXPECT_EQ(imports.model().artDirection().websiteImport(), std::nullopt);
    EXPECT_EQ(imports.model().artDirection().current(),
              ArtDirectorProse::merge(findings, ArtDirectorProse::parseProse(proseReply), calm()));
}

TEST(WebsiteImport, anEditWhileTheAgentWritesIsReplacedByTheProse)
{
    WebsiteImports imports;
    imports.requests().importArtDirection("brand.example");
    const WebsiteFindings findings = site(2, {"Inter"}, false);
    imports.rig.websiteRead.resolve({findings, std::nullopt});
    imports.rig.advance(10ms);
    imports.model().artDirection().update([](ArtDirection& art) { art.layout = "Typed by the user"; });
    imports.answer(proseReply);
    EXPECT_EQ(imports.model().artDirection().current(),
              ArtDirectorProse::merge(findings, ArtDirectorProse::parseProse(proseReply), calm()));
}

TEST(WebsiteImport, anotherProjectOpenedMeanwhileKeepsItsArtDirection)
{
    struct Case {
        const char* name;
        bool openDuringWriting; ///< else during the reading
    };
    for (const Case c : {Case{"during the reading", false}, Case{"while the agent writes", true}}) {
        SCOPED_TRACE(c.name);
        WebsiteImports imports;
        test::ProjectFixture other{{{"x", 2000, "[]", ""}}};
        other.write("art-direction.json", calm().encoded());
        const std::string otherBytes = test::readFile(other.root() / "art-direction.json");
        imports.requests().importArtDirection("brand.example");
        if (c.openDuringWriting) {
            imports.rig.websiteRead.resolve({site(2, {"Inter"}, true), std::nullopt});
            imports.rig.advance(10ms);
        }
        imports.model().open(other.root(), true);
        if (c.openDuringWriting)
            imports.answer(proseReply);
        else
            imports.rig.websiteRead.resolve({site(2, {"Inter"}, true), std::nullopt});
        imports.rig.advance(2s);
        EXPECT_EQ(test::readFile(other.root() / "art-direction.json"), otherBytes);
        EXPECT_EQ(imports.model().artDirection().current(), calm());
        EXPECT_EQ(imports.model().artDirection().websiteImport(), std::nullopt) << "the import was the left project's";
    }
}

ArtDirection withMood(std::string mood)
{
    ArtDirection art;
    art.mood = std::move(mood);
    art.palette = {{"Ink", "#111111", "text"}, {"Paper", "#fafafa", "ground"}};
    return art;
}

ProjectArtDirection::Edit setMood(std::string mood)
{
    return [mood](ArtDirection& art) { art.mood = mood; };
}

/// A model with a one-scene project open whose art direction has the mood "Calm", over the fake Claude Code.
struct BoardRequests : ::testing::Test {
    BoardRequests()
    {
        project.write("art-direction.json", withMood("Calm").encoded());
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), true);
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    ArtDirectionRequests& requests() { return rig.model().artDirectionRequests(); }
    /// The messages that reached the agent, in order.
    std::vector<std::string> sent() const { return rig.agents.sentTexts(); }
    std::string file() const { return test::readFile(project.root() / "art-direction.json"); }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}}};
    test::ModelRig rig;
};

TEST_F(BoardRequests, theRestylingTurnStartsOnceThePendingWriteIsDone)
{
    model().artDirection().update(setMood("Bold"));
    requests().applyArtDirectionToScenes();
    EXPECT_FALSE(model().artDirection().edited());
    EXPECT_EQ(model().windowState().chatScope(), ChatScope::project);
    EXPECT_EQ(model().windowState().sidebarTab(), SidebarTab::chat);
    rig.advance(390ms);
    EXPECT_TRUE(sent().empty());
    rig.advance(20ms);
    EXPECT_EQ(file(), withMood("Bold").encoded());
    EXPECT_EQ(sent(), std::vector<std::string>{
                          "The user just edited art-direction.json. Bring every existing scene and shared layer type in "
                          "line with it \u2014 palette, typography, layout, motion and cuts \u2014 without changing the "
                          "storyboard or the copy. Then check the cuts."});
    ASSERT_FALSE(model().conversation().chats().at("project").empty());
    EXPECT_EQ(model().conversation().chats().at("project").front().text, "Update every scene to the new look");
}

TEST_F(BoardRequests, withNoWritePendingTheRestylingTurnStartsAtOnce)
{
    requests().applyArtDirectionToScenes();
    rig.advance(1ms);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(BoardRequests, openingTheBoardReadsTheFileAgain)
{
    model().artDirection().update(setMood("Bold"));
    rig.advance(500ms);
    project.write("art-direction.json", withMood("Written by the agent").encoded());
    requests().openArtDirection();
    EXPECT_TRUE(model().windowState().showingArtDirection());
    EXPECT_FALSE(model().artDirection().edited());
    EXPECT_EQ(model().artDirection().current()->mood, "Written by the agent");

    test::ModelRig empty;
    empty.model().artDirectionRequests().openArtDirection();
    EXPECT_FALSE(empty.model().windowState().showingArtDirection());
    empty.model().artDirection().update(setMood("Bold"));
    EXPECT_EQ(empty.model().artDirection().current(), std::nullopt);
}

} // namespace zoetra::artDirectionRequestsTest
