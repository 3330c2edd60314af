/*
 * Checks the storyboard's rules on plain values, with no widget built: which header action,
 * placeholder, card texts, sizes and column counts follow from given inputs. The builders at the
 * top fill in only what a case varies, and rules with several inputs are walked as tables whose
 * rows carry names for the failure message. CardDraft is the one object here that keeps state, so
 * its tests depend on the order of show, edit, finish and committed.
 */
#include "app/views/storyboard/BoardContent.hpp"
#include "app/views/storyboard/CardDraft.hpp"
#include "app/views/storyboard/CardGrid.hpp"
#include "app/views/storyboard/CardLook.hpp"
#include "app/views/storyboard/HeaderAction.hpp"
#include "app/views/storyboard/PacingPlan.hpp"

#include <gtest/gtest.h>

namespace zoetra::storyboardRulesTest {
namespace {

using headerAction::Action;
using headerAction::Kind;
using Status = Storyboard::Status;

// A std::string and not a bare literal, so that "Drafting" + ellipsis in the table below compiles.
const std::string ellipsis = "\xE2\x80\xA6";

// The title is built from made.id because id has been moved from by then. `changed` has three
// states: absent, false and true, and the tables use all of them.
Storyboard::Card card(std::string id, std::optional<bool> changed = std::nullopt)
{
    Storyboard::Card made;
    made.id = std::move(id);
    made.title = "Title of " + made.id;
    made.changed = changed;
    return made;
}

Storyboard board(Status status, std::vector<Storyboard::Card> cards = {})
{
    return Storyboard{status, 30, std::move(cards)};
}

// A transition of 0 leaves transitionIn empty instead of storing a transition of no length.
ResolvedScene scene(std::string id, double duration, double transitionIn = 0)
{
    ResolvedScene made;
    made.sceneId = std::move(id);
    made.duration = duration;
    if (transitionIn > 0)
        made.transitionIn = ResolvedScene::Transition{"fade", transitionIn};
    return made;
}

// The last two members have defaults, so a row names them only when it is about a missing agent or
// an ended drafting turn. They are positional: to set draftingEnded, a row must also give
// hasAgent.
struct HeaderCase {
    const char* name;
    std::optional<Storyboard> storyboard;
    bool hasScenes;
    std::optional<GenerationState> generation;
    Action expected;
    bool hasAgent = true;
    bool draftingEnded = false;
};

// GoogleTest calls this when it prints the parameter; without it a failed row would show up as raw
// bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

} // namespace
} // namespace zoetra::storyboardRulesTest

// GoogleTest finds the printer next to the type it prints.
namespace zoetra::headerAction {
void PrintTo(const Action& action, std::ostream* out)
{
    *out << "kind " << static_cast<int>(action.kind) << " \"" << action.text << "\" enabled " << action.enabled
         << " fraction " << action.fraction << " reason \"" << action.reason << "\"";
}
} // namespace zoetra::headerAction

namespace zoetra::storyboardRulesTest {
namespace {

const GenerationState animating{GenerationState::Scenes{3, 6}};

// Status alone does not decide the action. A generating storyboard offers Resume when no
// generation runs and progress when one does, and a generated one counts the cards whose mark is
// true, so true, true, false, true gives "Update 3 Scenes". A missing agent disables the update
// with a reason but leaves "Video ready" alone.
const HeaderCase headerCases[] = {
    {"noStoryboard", std::nullopt, true, std::nullopt, {}},
    {"draftingWithoutScenes", board(Status::drafting), false, std::nullopt, {Kind::drafting, "Drafting" + ellipsis}},
    {"draftingWithScenes", board(Status::drafting), true, std::nullopt, {Kind::drafting, "Drafting" + ellipsis}},
    {"draftingEndedWithoutCardsOrScenesIsADraftToDraftAgain", board(Status::drafting), false, std::nullopt,
     {Kind::generate, "Generate Video", false}, true, true},
    {"draftingEndedWithCardsGenerates", board(Status::drafting, {card("a")}), false, std::nullopt,
     {Kind::generate, "Generate Video", true}, true, true},
    {"draftWithoutScenesIsDisabled", board(Status::draft), false, std::nullopt,
     {Kind::generate, "Generate Video", false}},
    {"draftWithScenes", board(Status::draft), true, std::nullopt, {Kind::generate, "Generate Video", true}},
    {"draftWithCardsButNoScenes", board(Status::draft, {card("a")}), false, std::nullopt,
     {Kind::generate, "Generate Video", true}},
    {"draftWhileAGenerationRunsIsDisabled", board(Status::draft), true, animating,
     {Kind::generate, "Generate Video", false}},
    {"generatingWithoutARunningGeneration", board(Status::generating), true, std::nullopt,
     {Kind::resume, "Resume Generation"}},
    {"generatingWithARunningGeneration", board(Status::generating), true, animating,
     {Kind::progress, "Animating scenes 3/6" + ellipsis, true, 0.5}},
    {"generatedWithoutChanges", board(Status::generated, {card("a", false), card("b")}), true, std::nullopt,
     {Kind::ready, "Video ready"}},
    {"generatedWithOneChange", board(Status::generated, {card("a", true), card("b", false), card("c")}), true,
     std::nullopt, {Kind::update, "Update 1 Scene"}},
    {"generatedWithThreeChanges",
     board(Status::generated, {card("a", true), card("b", true), card("c", false), card("d", true)}), true,
     std::nullopt, {Kind::update, "Update 3 Scenes"}},
    {"generatedWithAChangeButNoAgentSaysWhy", board(Status::generated, {card("a", true)}), true, std::nullopt,
     {Kind::update, "Update 1 Scene", false, 0,
      "No coding agent found. Install Claude Code, Codex or OpenCode \u2014 or set up a custom one in Settings \u203A Agent."},
     false},
    {"generatedWithoutChangesNeedsNoAgent", board(Status::generated, {card("a", false)}), true, std::nullopt,
     {Kind::ready, "Video ready"}, false},
};

class HeaderActionByStatus : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderActionByStatus, offersTheOneActionThatFits)
{
    const HeaderCase& c = GetParam();
    Action shown = headerAction::action(c.storyboard, c.hasScenes, c.hasAgent, c.generation, c.draftingEnded);
    // The fraction is computed in floating point, so it is compared with a tolerance and then
    // overwritten with the expected value. The exact comparison after it then judges only the
    // other fields.
    EXPECT_NEAR(shown.fraction, c.expected.fraction, 1e-12);
    shown.fraction = c.expected.fraction;
    EXPECT_EQ(shown, c.expected);
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Storyboards, HeaderActionByStatus, ::testing::ValuesIn(headerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The scenes phase runs from 0.15 to 0.85: 3 of 6 gives 0.15 + 0.7 * 3 / 6 = 0.5. With 0 of 0
// there is nothing to divide by, and the result stays at the phase's start.
TEST(HeaderAction, progressFollowsThePhase)
{
    const std::pair<GenerationState, double> cases[] = {
        {{GenerationState::System{}}, 0.08},      {{GenerationState::Scenes{0, 6}}, 0.15},
        {{GenerationState::Scenes{3, 6}}, 0.5},   {{GenerationState::Scenes{6, 6}}, 0.85},
        {{GenerationState::Scenes{0, 0}}, 0.15},  {{GenerationState::Review{}}, 0.9},
    };
    for (const auto& [generation, fraction] : cases)
        EXPECT_NEAR(headerAction::fraction(generation), fraction, 1e-12) << generation.phaseTitle();
}

// The scale is the larger of the two lengths, or 1 when both are 0. The marker sits at target /
// scale of the 300 points: 20 / 25 * 300 = 240. Without a target there is neither marker nor
// target text, and 29.9 is cut to 29, not rounded.
TEST(PacingPlan, scalesToTheLargerOfTargetAndVideo)
{
    struct Case {
        const char* name;
        double target;
        double total;
        double scale;
        std::optional<double> markerCentre;
        std::string length;
        std::optional<std::string> targetText;
    };
    const Case cases[] = {
        {"targetBeyondTheVideo", 30, 24.5, 30, 300, "24.5s planned", "\u00B7 target 30s"},
        {"videoBeyondTheTarget", 20, 25, 25, 240, "25.0s planned", "\u00B7 target 20s"},
        {"nothingAtAll", 0, 0, 1, std::nullopt, "0.0s planned", std::nullopt},
        {"targetTruncatedToWholeSeconds", 29.9, 10, 29.9, 300, "10.0s planned", "\u00B7 target 29s"},
    };
    for (const Case& c : cases) {
        const pacingPlan::Layout layout = pacingPlan::layout(c.target, c.total, {}, 300);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.name;
        // markerX is the marker's left edge, 0.75 before its centre.
        EXPECT_EQ(layout.markerX ? std::optional(*layout.markerX + 0.75) : std::nullopt, c.markerCentre) << c.name;
        EXPECT_EQ(layout.lengthText, c.length) << c.name;
        EXPECT_EQ(layout.targetText, c.targetText) << c.name;
        EXPECT_EQ(layout.countText, "0 scenes") << c.name;
    }
}

// Each width is (duration - transition) * 10 less a gap of 2, but at least 3. So "blink" gets 3
// and not -1, "faded" starts at 3 + 2 = 5 with (4 - 1) * 10 - 2 = 28, and "plain" starts at 5 + 28
// + 2 = 35.
TEST(PacingPlan, segmentsShowTheLengthBeyondTheIncomingTransition)
{
    // 60 s over 600 points: 10 points a second.
    const pacingPlan::Layout layout =
        pacingPlan::layout(60, 0, {scene("blink", 0.1), scene("faded", 4, 1), scene("plain", 2)}, 600);
    ASSERT_EQ(layout.segments.size(), 3u);
    EXPECT_EQ(layout.segments[0], (pacingPlan::Segment{"blink", 0, 3, 0.85})) << "never under 3 points";
    EXPECT_EQ(layout.segments[1], (pacingPlan::Segment{"faded", 5, 28, 0.55})) << "3 s at scale, less the gap";
    EXPECT_EQ(layout.segments[2], (pacingPlan::Segment{"plain", 35, 18, 0.85}));
    EXPECT_EQ(layout.countText, "3 scenes");
    EXPECT_EQ(pacingPlan::layout(0, 2, {scene("only", 2)}, 100).countText, "1 scene") << "singular for one";
}

// The two flags are hasScenes and draftingEnded. Scenes lead to the grid even after drafting
// ended, while no storyboard wins over scenes. A draft with neither cards nor scenes still gets
// the grid.
TEST(BoardContent, choosesThePlaceholderOrTheGrid)
{
    using boardContent::Content;
    EXPECT_EQ(boardContent::content(std::nullopt, true, false), Content::noStoryboard);
    EXPECT_EQ(boardContent::content(board(Status::drafting), false, false), Content::drafting);
    EXPECT_EQ(boardContent::content(board(Status::drafting), true, false), Content::grid);
    EXPECT_EQ(boardContent::content(board(Status::draft), false, false), Content::grid);
    EXPECT_EQ(boardContent::content(board(Status::drafting), false, true), Content::draftMissing)
        << "the drafting turn ended without a card";
    EXPECT_EQ(boardContent::content(board(Status::drafting), true, true), Content::grid);
    struct Case {
        const char* name;
        Status status;
        bool hasScenes;
        Content content;
        bool draftingEnded = false;
    };
    // With cards but no scenes, only a drafting turn still under way keeps the drafting
    // placeholder; the same cards after the turn ended count as cards without scenes.
    const Case withCards[] = {
        {"a draft's cards without scenes", Status::draft, false, Content::cardsWithoutScenes},
        {"generated cards whose scenes are gone", Status::generated, false, Content::cardsWithoutScenes},
        {"cards while the agent still drafts", Status::drafting, false, Content::drafting},
        {"cards with scenes", Status::draft, true, Content::grid},
        {"cards left by a drafting turn that ended", Status::drafting, false, Content::cardsWithoutScenes, true},
    };
    for (const Case& c : withCards) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boardContent::content(board(c.status, {card("a"), card("b")}), c.hasScenes, c.draftingEnded), c.content);
    }
    EXPECT_EQ(boardContent::cardsWithoutScenesTitle, "No scenes yet");
    EXPECT_EQ(boardContent::cardsWithoutScenesText(1),
              "This storyboard has 1 card but no scenes yet. Generate the video to make a scene for each card and "
              "animate it.");
    // The first 40 characters reach just short of the plural s of "scenes", enough to check the
    // number and "cards".
    EXPECT_EQ(boardContent::cardsWithoutScenesText(3).substr(0, 40), "This storyboard has 3 cards but no scene");
}

// There is one entry per scene, in timeline order with an index from 0. A card whose scene is gone
// is dropped, a scene without a card gets none, and of two cards with the same id the first is
// taken.
TEST(BoardContent, cardsFollowTheTimelineNotTheStoryboard)
{
    Storyboard::Card firstOfB = card("b");
    Storyboard::Card secondOfB = card("b");
    // Without a different title the two cards would be equal and the test could not tell which was
    // picked.
    secondOfB.title = "A later card of b";
    const Storyboard storyboard =
        board(Status::draft, {card("c"), card("deleted"), firstOfB, secondOfB, card("a")});
    const std::vector<boardContent::Entry> entries =
        boardContent::entries({scene("a", 1), scene("b", 1), scene("c", 1), scene("cardless", 1)}, storyboard);
    const std::vector<boardContent::Entry> expected = {
        {"a", 0, card("a")}, {"b", 1, firstOfB}, {"c", 2, card("c")}, {"cardless", 3, std::nullopt}};
    EXPECT_EQ(entries, expected);
}

// The badge shows one state at a time, so animating hides the changed mark. The border asks
// changed() instead and stays orange meanwhile.
TEST(CardLook, animatingWinsOverChangedWhileTheOrangeBorderStays)
{
    using cardLook::Badge;
    EXPECT_EQ(cardLook::badge(true, card("a", true)), Badge::animating);
    EXPECT_EQ(cardLook::badge(false, card("a", true)), Badge::changed);
    EXPECT_EQ(cardLook::badge(false, card("a", false)), Badge::none);
    EXPECT_EQ(cardLook::badge(false, std::nullopt), Badge::none);
    EXPECT_TRUE(cardLook::changed(card("a", true))) << "the border follows the mark, not the badge";
    EXPECT_EQ(cardLook::border(true).width, 1.5);
    EXPECT_EQ(cardLook::border(true).color.name(QColor::HexArgb), "#b3ff9500") << "orange at 70 %";
    EXPECT_EQ(cardLook::border(false).width, 1);
}

// The three fields come back in a fixed order, with an empty string for a text the card lacks. The
// key in the middle is what the view looks a field up by.
TEST(CardLook, textsOfACardAndOfASceneWithout)
{
    Storyboard::Card full = card("a");
    full.visual = "A slow push";
    EXPECT_EQ(cardLook::fields(full), (std::vector<cardLook::Field>{
                                          {"On screen", "onScreenText", ""},
                                          {"Visual", "visual", "A slow push"},
                                          {"Motion", "motion", ""},
                                      }));
    EXPECT_EQ(cardLook::title(full, "intro"), "Title of a");
    EXPECT_EQ(cardLook::title(std::nullopt, "intro"), "intro");
    EXPECT_EQ(cardLook::caption("On screen"), "ON SCREEN");
    EXPECT_EQ(cardLook::placeholder("On screen"), QString::fromUtf8("Add on screen\u2026"));
    EXPECT_EQ(cardLook::lengthText(12.34), "12.3s");
    EXPECT_EQ(cardLook::lengthText(12), "12.0s");
}

// At a width of 320, 1920 x 1080 gives 320 * 1080 / 1920 = 180. Portrait would need about 569 and
// is held to 220, so the frame is only 220 * 1080 / 1920 = 123.75 wide. A height of 0 is taken as
// 1, giving 320 / 100 = 3.2.
TEST(CardLook, pictureFitsTheFrameAtMost220High)
{
    EXPECT_DOUBLE_EQ(cardLook::pictureHeight(1920, 1080, 320), 180);
    EXPECT_DOUBLE_EQ(cardLook::pictureHeight(1080, 1920, 320), 220) << "portrait stops at 220";
    const QRectF portrait = cardLook::frameBox(1080, 1920, QRectF(0, 0, 320, 220));
    EXPECT_DOUBLE_EQ(portrait.height(), 220);
    EXPECT_DOUBLE_EQ(portrait.width(), 220 * 1080.0 / 1920);
    EXPECT_DOUBLE_EQ(portrait.center().x(), 160) << "centred in the card's width";
    EXPECT_DOUBLE_EQ(cardLook::pictureHeight(100, 0, 320), 3.2) << "a height of 0 counts as 1";
}

// Characters are counted as a reader sees them, not as QString units: "ab" and one emoji are 4
// units but 3 characters, and a family joined from several emoji is one. Spaces and tabs at the
// ends do not count, but line breaks do.
TEST(CardLook, addSceneNeedsFourCharactersBetweenSpacesAndAnAgent)
{
    const std::tuple<const char*, QString, bool, bool> cases[] = {
        {"threeLetters", "abc", true, false},
        {"twoLettersBetweenSpaces", "  ab \t", true, false},
        {"fourLetters", "abcd", true, true},
        {"fourLettersWithoutAnAgent", "abcd", false, false},
        {"threeLettersAndAnEmoji", QString::fromUtf8("ab\U0001F3AC"), true, false},
        {"fourEmoji", QString::fromUtf8("\U0001F3AC\U0001F3AC\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F3AC"),
         true, true},
        {"fourLineBreaks", "\n\n\n\n", true, true},
    };
    for (const auto& [name, prompt, agent, enabled] : cases)
        EXPECT_EQ(cardLook::canAddScene(prompt, agent), enabled) << name;
}

// show() takes the stored text and whether the field is being edited. Both being edited and
// holding typed text are needed to keep the draft; finish() returns the text to store, or nothing
// when it matches the stored one.
TEST(CardDraft, followsTheStoredTextOnlyWhileNotEditing)
{
    CardDraft draft;
    draft.show("stored", false);
    draft.edit("typed");
    draft.show("reloaded", true);
    EXPECT_EQ(draft.draft(), "typed") << "a reload while editing leaves the draft alone";
    EXPECT_EQ(draft.finish(), QString("typed")) << "and finishing stores it over the reload";

    draft.show("reloaded", false);
    EXPECT_EQ(draft.draft(), "reloaded");
    EXPECT_EQ(draft.finish(), std::nullopt) << "an unchanged draft commits nothing";

    draft.show("written by the agent", true);
    EXPECT_EQ(draft.draft(), "written by the agent") << "a focused field the user has not typed in follows";
    EXPECT_EQ(draft.finish(), std::nullopt);
}

// committed() gets the text that was stored before the commit. If show() has brought another text
// since, as "new" after "old", the commit was taken and the draft becomes that text. If the stored
// text is still the same, the typed text stays.
TEST(CardDraft, aCommitTakenShowsWhatWasStoredAndARefusedOneKeepsTheTypedText)
{
    CardDraft draft;
    draft.show("old", false);
    draft.edit("  new  ");
    ASSERT_EQ(draft.finish(), QString("  new  "));
    draft.show("new", true);
    draft.committed("old");
    EXPECT_EQ(draft.draft(), "new");

    draft.edit("refused");
    ASSERT_EQ(draft.finish(), QString("refused"));
    draft.committed("new");
    EXPECT_EQ(draft.draft(), "refused");
}

// Blank means whitespace only, line breaks included. Refusing it also puts the stored text back
// into the draft, whereas a default draft hands out the empty string to be stored.
TEST(CardDraft, aTitleRefusesBlankTextAndShowsTheStoredTitleAgain)
{
    CardDraft title(CardDraft::Blank::refused);
    title.show("Opening", false);
    title.edit(" \n\t");
    EXPECT_EQ(title.finish(), std::nullopt);
    EXPECT_EQ(title.draft(), "Opening");

    CardDraft motion;
    motion.show("Slow", false);
    motion.edit("");
    EXPECT_EQ(motion.finish(), QString("")) << "other texts may be cleared";
}

// Columns are at least 250 wide with 18 between them, so two need 2 * 250 + 18 = 518. At 517 one
// column is left and is capped at 340. At 1000 three fit, sharing 1000 less two gaps of 18.
TEST(CardGrid, columnsOf250To340Points)
{
    using Columns = AdaptiveGrid::Columns;
    EXPECT_EQ(AdaptiveGrid::columns(cardGrid, 200), (Columns{1, 200})) << "one column even when narrower";
    EXPECT_EQ(AdaptiveGrid::columns(cardGrid, 300), (Columns{1, 300}));
    EXPECT_EQ(AdaptiveGrid::columns(cardGrid, 518), (Columns{2, 250}));
    EXPECT_EQ(AdaptiveGrid::columns(cardGrid, 517), (Columns{1, 340})) << "one column never wider than 340";
    EXPECT_EQ(AdaptiveGrid::columns(cardGrid, 1000), (Columns{3, (1000 - 36) / 3.0}));
}

} // namespace
} // namespace zoetra::storyboardRulesTest
