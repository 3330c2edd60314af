// The art-direction requests alone on fakes: a website's brand read into the
// open project, the board opened on the file, the scenes asked to follow it.
#include "app/conversation/ArtDirectionRequests.hpp"

#include "app/model/AgentAvailability.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/WindowState.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "tests/testing/ArtDirectionMoods.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedProgramTurns.hpp"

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
    // Colours are "#10203" plus the index, so six swatches run from "#102030" to "#102035". Keep
    // the count at ten or below, or the value grows past six digits.
    for (int i = 0; i < swatches; ++i)
        findings.palette.push_back({"", "#10203" + std::to_string(i), ""});
    // Adds one text style per entry and keeps duplicates, so {"Inter", "Inter"} makes two styles
    // with the same font.
    for (const std::string& font : fonts)
        findings.typography.push_back({"Heading", font, 700, "", "", ""});
    if (logo)
        findings.logoFile = "assets/logo.svg";
    return findings;
}

// The base that imports are merged over. Its "Calm" and "Slow" let a test tell values that were
// kept from values that were replaced.
ArtDirection calm()
{
    ArtDirection art;
    art.mood = "Calm";
    art.motion = "Slow";
    return art;
}

// The mood differs from the one in calm(), so a merge that took in the reply can be told from one
// that did not.
constexpr const char* proseReply = R"({"mood":"Confident and bright","layout":"Big type","motion":"Snappy","cuts":"On the bar"})";

/// The art-direction requests alone on fakes: a fixture project (open unless
/// told) whose art direction is `art`, its timing and art direction over a
/// fake history, the agents a `FakeAgents` installs, a website reader and a
/// prose writer ended by the test, and the program's turns ended by the test,
/// on virtual time.
struct RequestsRig : test::HistoryOverFakes {
    explicit RequestsRig(const ArtDirection& art, bool agent = true, bool open = true)
    {
        // The file has to exist before reopen() below, which loads the art direction from the
        // project folder.
        project.write("art-direction.json", art.encoded());
        if (agent)
            fakes.installed = {"claude-code"};
        // Detection runs to its end here, so whether an agent is available is settled before a
        // test makes its first request.
        test::runTask(availability.redetect());
        EXPECT_EQ(availability.installation().has_value(), agent);
        if (open)
            reopen(project.root());
    }

    /// Leaves the open project, cancelling its work, and opens `root`, as opening another project does.
    void reopen(const std::filesystem::path& root)
    {
        // Replaces the guard that the requests fetch through their last callback, so work begun
        // for the previous project is cancelled before any state changes hands.
        projectAlive = projectWork.start();
        // Art direction finds its folder through openProject.root(), which changes with the
        // reload. It and the history are therefore left before the reload and opened after it.
        artDirection.leave();
        history.leave();
        openProject.reload(root);
        history.open(root);
        artDirection.open();
        // Virtual time, so this costs nothing. It lets timers started by the opening run out
        // before the test acts.
        advance(1s);
    }
    void advance(std::chrono::nanoseconds step) { timers->advance(step); }
    /// Whether the selected agent was asked for the prose.
    bool agentAsked() const { return proseAskedOf == std::vector<std::string>{"claude-code /fake/bin/claude-code"}; }
    /// The agent answers with `reply`.
    void answer(const std::string& reply)
    {
        // A failed ASSERT returns from this helper alone. The calling test goes on with the prose
        // still pending.
        ASSERT_TRUE(agentAsked());
        // The raw text goes through the real readReply, so unreadable replies are told apart by
        // the production code and not by the fake.
        proseWritten.resolve(ArtDirectorProse::readReply(reply));
        advance(10ms);
    }
    std::string file() const { return test::readFile(project.root() / "art-direction.json"); }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}}};
    OpenProject openProject;
    // The folder is asked for through a callback and not stored here, so it follows reopen() to
    // the next project.
    ProjectArtDirection artDirection{timers, history, [this] { return openProject.root(); }};
    WindowState windowState;
    int projectChatShown = 0;
    test::ScriptedProgramTurns turns{timers};
    test::FakeAgents fakes;
    InMemorySettingsStore settings;
    AgentChoice agents{settings, std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{}),
                       fakes.catalogue()};
    AgentAvailability availability{agents};
    // Stays pending until the test resolves or fails it, which holds an import in its reading
    // phase for as long as the test likes. proseWritten does the same for the writing phase.
    Completion<WebsiteImporter::Reading> websiteRead;
    std::vector<std::filesystem::path> websiteReadFolders;
    Completion<ArtDirectorProse::ProseReading> proseWritten;
    /// "<harness id> <executable>" of every agent asked for the prose.
    std::vector<std::string> proseAskedOf;
    TaskSlot projectWork;
    TaskGuard projectAlive = projectWork.start();
    // Declared last, because it is built from references and callbacks to the members above, which
    // must be constructed before it and outlive it.
    ArtDirectionRequests requests{
        {openProject, artDirection, windowState, [this] { ++projectChatShown; }, turns.turns(), agents, availability},
        {[this](QUrl, std::filesystem::path root) -> QCoro::Task<WebsiteImporter::Reading> {
             // Recorded before the suspension, so a test can see that a read was started although
             // it has not ended. An empty list means the reader was not called.
             websiteReadFolders.push_back(root);
             co_return co_await websiteRead;
         },
         [this](WebsiteFindings, std::shared_ptr<const AgentHarness> harness,
                AgentInstallation installation) -> QCoro::Task<ArtDirectorProse::ProseReading> {
             // Recorded before the suspension as well, since agentAsked() is checked while the
             // prose is still pending. It compares the whole list, so a second request would make
             // it false.
             proseAskedOf.push_back(harness->id() + " " + installation.executable.string());
             co_return co_await proseWritten;
         }},
        [this] { return projectAlive; }};
};

/// Requests over a project whose art direction is calm(), with an agent unless told.
struct WebsiteImports : RequestsRig {
    explicit WebsiteImports(bool agent = true, bool open = true) : RequestsRig(calm(), agent, open) {}
    // Empty when there is no import card to show, as after dismissImport().
    const std::optional<WebsiteImport>& shown() const { return artDirection.websiteImport(); }
};

TEST(WebsiteImport, aTextThatIsNoAddressOrNoProjectFailsAtOnceNamingTheText)
{
    WebsiteImports imports;
    for (const std::string text : {"   ", "", "not an address", "ftp://brand.example"}) {
        SCOPED_TRACE(text);
        imports.requests.importArtDirection(text);
        // No time is advanced, so the failure must be set within the call itself. The card repeats
        // the text exactly as typed, blanks included, because there is no host to show in its
        // place.
        EXPECT_EQ(imports.shown(),
                  (Import{text, Import::Failed{"That doesn't look like a web address."}, std::nullopt}));
    }
    // The address is fine here and the missing project is what stops the import. It ends with the
    // same message, and the reader is not called.
    WebsiteImports closed(true, false);
    closed.requests.importArtDirection("brand.example");
    EXPECT_EQ(closed.shown(),
              (Import{"brand.example", Import::Failed{"That doesn't look like a web address."}, std::nullopt}));
    EXPECT_TRUE(closed.websiteReadFolders.empty());
}

TEST(WebsiteImport, thePhasesGoFromReadingThroughWritingToDone)
{
    WebsiteImports imports;
    imports.requests.importArtDirection("  www.brand.example/about ");
    EXPECT_EQ(imports.shown(), (Import{"brand.example", Import::Reading{}, std::nullopt}));
    EXPECT_EQ(imports.websiteReadFolders, (std::vector<std::filesystem::path>{imports.project.root()}));

    // Two styles share one font, and the summary names it once: six swatches, "Inter" twice and a
    // logo give "6 colours · Inter · logo".
    const WebsiteFindings findings = site(6, {"Inter", "Inter"}, true);
    imports.websiteRead.resolve({findings, std::nullopt});
    imports.advance(10ms);
    EXPECT_EQ(imports.shown(),
              (Import{"brand.example", Import::Writing{}, "6 colours \u00b7 Inter \u00b7 logo"}));
    // What the site yielded is already applied while the agent is still writing, so a failing
    // agent cannot lose it.
    EXPECT_EQ(imports.artDirection.current(), ArtDirectorProse::merge(findings, std::nullopt, calm()));

    imports.answer(proseReply);
    EXPECT_EQ(imports.shown(),
              (Import{"brand.example", Import::Done{}, "6 colours \u00b7 Inter \u00b7 logo"}));
    // The final merge starts again from calm() with findings and prose together. It is not stacked
    // on the result of the first merge.
    const ArtDirection expected =
        ArtDirectorProse::merge(findings, ArtDirectorProse::parseProse(proseReply), calm());
    EXPECT_EQ(imports.artDirection.current(), expected);
    EXPECT_EQ(expected.mood, "Confident and bright");
    // Changes reach the file after a delay that the board tests place between 390 and 410 ms, so
    // 500 ms is enough for the write to be done.
    imports.advance(500ms);
    EXPECT_EQ(imports.file(), expected.encoded());
}

// The card does not tick the agent's step when no agent wrote anything.
TEST(WebsiteImport, withoutAnAgentTheSiteIsWrittenAndTheImportIsDoneSayingTheRulesAreUnchanged)
{
    WebsiteImports imports(false);
    imports.requests.importArtDirection("brand.example");
    EXPECT_FALSE(imports.agentAsked());
    const WebsiteFindings findings = site(1, {}, false);
    imports.websiteRead.resolve({findings, std::nullopt});
    imports.advance(10ms);
    // One swatch takes the singular, and the missing fonts and logo leave no empty parts or
    // separators in the summary.
    EXPECT_EQ(imports.shown(), (Import{"brand.example",
                                       Import::Done{"no coding agent chosen: the mood and rules are unchanged"},
                                       "1 colour"}));
    const ArtDirection expected = ArtDirectorProse::merge(findings, std::nullopt, calm());
    EXPECT_EQ(imports.artDirection.current(), expected);
    // Without prose the merge keeps the base's motion, so "Slow" from calm() is still there.
    EXPECT_EQ(imports.artDirection.current()->motion, "Slow");
    imports.advance(500ms);
    EXPECT_EQ(imports.file(), expected.encoded());
}

TEST(WebsiteImport, whyTheLogoWasNotSavedIsShownWithWhatWasFound)
{
    WebsiteImports imports(false);
    imports.requests.importArtDirection("brand.example");
    const std::string leftOut = "The logo at https://brand.example/logo.png was left out: it is not a PNG, JPEG, WebP or SVG image.";
    // The second member of the reading carries the note about the logo, next to findings that are
    // otherwise complete. The import still succeeds.
    imports.websiteRead.resolve({site(2, {}, false), leftOut});
    imports.advance(10ms);
    // The note travels in a field of its own and the summary stays at "2 colours", without a logo
    // part.
    EXPECT_EQ(imports.shown(), (Import{"brand.example", Import::Done{std::string(ArtDirectionRequests::noAgentChosen)},
                                       "2 colours", leftOut}));
}

TEST(WebsiteImport, aFailedReadOrAgentIsShownAsSuch)
{
    {
        WebsiteImports imports;
        imports.requests.importArtDirection("brand.example");
        // The error comes out of the co_await inside the import. Its detail, "the server answered
        // 404", is put behind a general sentence on the card.
        imports.websiteRead.fail(std::make_exception_ptr(
            WebsiteImporter::ImportError::unreachable("the server answered 404")));
        imports.advance(10ms);
        EXPECT_EQ(imports.shown(),
                  (Import{"brand.example",
                          Import::Failed{"The website couldn't be opened: the server answered 404"},
                          std::nullopt}));
        // Nothing was found, so nothing is merged and the art direction stays at its base.
        EXPECT_EQ(imports.artDirection.current(), calm());
    }
    {
        WebsiteImports imports;
        imports.requests.importArtDirection("brand.example");
        const WebsiteFindings findings = site(2, {"Inter"}, false);
        imports.websiteRead.resolve({findings, std::nullopt});
        imports.advance(10ms);
        // The agent must have been asked by now, or failing its completion would prove nothing.
        ASSERT_TRUE(imports.agentAsked());
        imports.proseWritten.fail(
            std::make_exception_ptr(WebsiteImporter::ImportError::unreachable("overloaded")));
        imports.advance(10ms);
        // A failing agent still ends in Done and not in Failed, since the site's findings are in
        // place. The card gives a general reason and leaves out the error's own "overloaded".
        EXPECT_EQ(imports.shown()->phase, Import::Phase(Import::Done{"the agent sent no reply"}));
        EXPECT_EQ(imports.artDirection.current(), ArtDirectorProse::merge(findings, std::nullopt, calm()));
    }
    {
        // A reply without prose leaves the mood the base's, and the card says so.
        WebsiteImports imports;
        imports.requests.importArtDirection("brand.example");
        const WebsiteFindings findings = site(2, {"Inter"}, false);
        imports.websiteRead.resolve({findings, std::nullopt});
        imports.advance(10ms);
        imports.answer("I cannot help with that.");
        // This reason differs from the one for an agent that failed: a reply did arrive, but there
        // was no JSON object in it.
        EXPECT_EQ(imports.shown()->phase,
                  Import::Phase(Import::Done{"the agent's reply held no readable JSON object"}));
        EXPECT_EQ(imports.artDirection.current()->mood, calm().mood);
    }
}

TEST(WebsiteImport, aClosedCardStaysClosedAndTheProseStillArrives)
{
    WebsiteImports imports;
    imports.requests.importArtDirection("brand.example");
    const WebsiteFindings findings = site(2, {"Inter"}, false);
    imports.websiteRead.resolve({findings, std::nullopt});
    imports.advance(10ms);
    // Dismissed in the writing phase, so the import still has a phase change ahead of it that must
    // not bring the card back.
    imports.artDirection.dismissImport();
    imports.answer(proseReply);
    EXPECT_EQ(imports.shown(), std::nullopt);
    EXPECT_EQ(imports.artDirection.current(),
              ArtDirectorProse::merge(findings, ArtDirectorProse::parseProse(proseReply), calm()));
}

TEST(WebsiteImport, anEditWhileTheAgentWritesIsReplacedByTheProse)
{
    WebsiteImports imports;
    imports.requests.importArtDirection("brand.example");
    const WebsiteFindings findings = site(2, {"Inter"}, false);
    imports.websiteRead.resolve({findings, std::nullopt});
    imports.advance(10ms);
    // Changes the current art direction after the findings went in and before the prose arrives.
    // The final merge is computed from calm(), so nothing of this edit remains.
    imports.artDirection.update([](ArtDirection& art) { art.layout = "Typed by the user"; });
    imports.answer(proseReply);
    EXPECT_EQ(imports.artDirection.current(),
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
        // Read before the import starts, so the comparison at the end covers the file byte for
        // byte and not just its parsed values.
        const std::string otherBytes = test::readFile(other.root() / "art-direction.json");
        imports.requests.importArtDirection("brand.example");
        if (c.openDuringWriting) {
            // Ends the reading while the first project is still open, which takes this case into
            // the writing phase before the switch.
            imports.websiteRead.resolve({site(2, {"Inter"}, true), std::nullopt});
            imports.advance(10ms);
        }
        // From here on the pending step belongs to a project that has been left. Its result must
        // not reach the one now open.
        imports.reopen(other.root());
        // Ends whichever step was left pending: the prose in the writing case, the reading in the
        // other. answer() would fail its own assertion in the reading case, as no agent has been
        // asked there.
        if (c.openDuringWriting)
            imports.answer(proseReply);
        else
            imports.websiteRead.resolve({site(2, {"Inter"}, true), std::nullopt});
        // Far beyond the write delay, so a write to the wrong project would have landed by now.
        imports.advance(2s);
        EXPECT_EQ(test::readFile(other.root() / "art-direction.json"), otherBytes);
        EXPECT_EQ(imports.artDirection.current(), calm());
        // The card outlives the switch and still reaches Done in both cases, so it does not stay
        // stuck in a running phase.
        EXPECT_TRUE(std::get_if<Import::Done>(&imports.shown()->phase));
    }
}

/// Requests over a one-scene project whose art direction has the mood "Calm", with an agent installed.
struct BoardRequests : RequestsRig, ::testing::Test {
    BoardRequests() : RequestsRig(test::withMood("Calm")) {}
    /// The messages the project chat's turns were sent, in order.
    std::vector<std::string> sent() const { return turns.sent("project"); }
};

TEST_F(BoardRequests, theRestylingTurnStartsOnceThePendingWriteIsDone)
{
    // The change is in memory now and its write is still pending, which is the state this test
    // needs.
    artDirection.update(test::setMood("Bold"));
    requests.applyArtDirectionToScenes();
    // The request clears the edited mark and brings up the chat at once, before the file is
    // written. Only the turn itself has to wait.
    EXPECT_FALSE(artDirection.edited());
    EXPECT_EQ(projectChatShown, 1);
    EXPECT_EQ(windowState.sidebarTab(), SidebarTab::chat);
    // 390 ms is still too early and 390 + 20 = 410 ms is late enough. A turn started sooner would
    // send the agent to a file that still says "Calm".
    advance(390ms);
    EXPECT_TRUE(sent().empty());
    advance(20ms);
    EXPECT_EQ(file(), test::withMood("Bold").encoded());
    EXPECT_EQ(sent(), std::vector<std::string>{
                          "The user just edited art-direction.json. Bring every existing scene and shared layer type in "
                          "line with it \u2014 palette, typography, layout, motion and cuts \u2014 without changing the "
                          "storyboard or the copy. Then check the cuts."});
    // Besides the full instruction the turn carries this short label.
    EXPECT_EQ(turns.labels("project"), std::vector<std::string>{"Update every scene to the new look"});
}

TEST_F(BoardRequests, withNoWritePendingTheRestylingTurnStartsAtOnce)
{
    requests.applyArtDirectionToScenes();
    // One millisecond is far below the write delay, so the turn cannot have waited for a write.
    advance(1ms);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(BoardRequests, openingTheBoardReadsTheFileAgain)
{
    artDirection.update(test::setMood("Bold"));
    // Lets the edit's own write finish first. Left pending, it could land on top of the text
    // written to the file next.
    advance(500ms);
    project.write("art-direction.json", test::withMood("Written by the agent").encoded());
    requests.openArtDirection();
    EXPECT_TRUE(windowState.showingArtDirection());
    EXPECT_FALSE(artDirection.edited());
    // The mood in memory was "Bold" until the board was opened, so this value can only have come
    // from the file.
    EXPECT_EQ(artDirection.current()->mood, "Written by the agent");

    // Without an open project the board does not open, and an update finds no art direction to
    // change, so current() stays empty.
    RequestsRig closed(test::withMood("Calm"), true, false);
    closed.requests.openArtDirection();
    EXPECT_FALSE(closed.windowState.showingArtDirection());
    closed.artDirection.update(test::setMood("Bold"));
    EXPECT_EQ(closed.artDirection.current(), std::nullopt);
}

} // namespace zoetra::artDirectionRequestsTest
