#include "app/views/chat/ActivityText.hpp"
#include "app/views/chat/ChatListPlan.hpp"
#include "app/views/chat/ChatScopeNames.hpp"
#include "app/views/chat/ComposerPlan.hpp"
#include "app/views/chat/TurnBannerPlan.hpp"
#include "app/views/kit/LayerStyle.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Kind = ChatItem::Kind;
using chatListPlan::Row;

ChatItem item(const std::string& id, Kind kind, const std::string& text = "x") { return {id, kind, text, std::nullopt}; }

TEST(ChatNotice, searchThenMissingAgentThenTheInvitationOfAnEmptyChat)
{
    struct Case {
        bool detectionFinished, agentInstalled, chatEmpty;
        std::optional<std::string_view> notice;
    };
    const Case cases[] = {
        {false, false, true, chatListPlan::lookingForAgent},
        {false, true, false, chatListPlan::lookingForAgent},
        {true, false, true, chatListPlan::noAgent},
        {true, false, false, chatListPlan::noAgent},
        {true, true, true, chatListPlan::describeWhatYouWant},
        {true, true, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chatListPlan::notice(c.detectionFinished, c.agentInstalled, c.chatEmpty), c.notice)
            << c.detectionFinished << c.agentInstalled << c.chatEmpty;
    EXPECT_EQ(chatListPlan::lookingForAgent, "Looking for your coding agent\u2026");
    EXPECT_EQ(chatListPlan::noAgent, "No coding agent found. Install Claude Code, Codex or OpenCode \u2014 or set up a "
                                     "custom one in Settings \u203A Agent.");
    EXPECT_EQ(chatListPlan::describeWhatYouWant,
              "Describe what you want to see. The agent edits this scene and checks the result.");
}

/// Each row as "<key> <kind> <item count> <running>".
std::vector<std::string> described(const std::vector<Row>& rows)
{
    std::vector<std::string> result;
    for (const Row& row : rows)
        result.push_back(row.key + (row.kind == Row::Kind::activity ? " activity " : " message ") +
                         std::to_string(row.items.size()) + (row.running ? " running" : ""));
    return result;
}

TEST(ChatListRows, onlyTheLastActivityOfABusyScopeRunsAndAPlaceholderWaitsForTheFirstStep)
{
    const std::vector<ChatItem> twoTurns = {
        item("u1", Kind::user), item("n1", Kind::assistant), item("t1", Kind::tool), item("a1", Kind::assistant),
        item("s1", Kind::status), item("u2", Kind::user), item("t2", Kind::tool), item("t3", Kind::tool)};
    const std::vector<ChatItem> justSent(twoTurns.begin(), twoTurns.begin() + 6);
    struct Case {
        const char* name;
        std::vector<ChatItem> chat;
        bool busy;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"idle chat runs nothing",
         twoTurns,
         false,
         {"item:u1 message 1", "activity:n1 activity 2", "item:a1 message 1", "item:s1 message 1",
          "item:u2 message 1", "activity:t2 activity 2"}},
        {"busy: only the last group runs",
         twoTurns,
         true,
         {"item:u1 message 1", "activity:n1 activity 2", "item:a1 message 1", "item:s1 message 1",
          "item:u2 message 1", "activity:t2 activity 2 running"}},
        {"busy before the first step: placeholder",
         justSent,
         true,
         {"item:u1 message 1", "activity:n1 activity 2", "item:a1 message 1", "item:s1 message 1",
          "item:u2 message 1", "working activity 0 running"}},
        {"busy empty chat: placeholder alone", {}, true, {"working activity 0 running"}},
        {"idle empty chat: nothing", {}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(chatListPlan::rows(c.chat, c.busy)), c.rows) << c.name;
}

TEST(ChatListRows, aNarrationPulledIntoAnActivityBecomesANewRowAndTheScrollTargetIsTheRowStartingWithAnItem)
{
    std::vector<ChatItem> chat = {item("u", Kind::user), item("n", Kind::assistant)};
    EXPECT_EQ(chatListPlan::rows(chat, true).at(1).key, "item:n");
    chat.push_back(item("t", Kind::tool));
    const auto rows = chatListPlan::rows(chat, true);
    EXPECT_EQ(rows.at(1).key, "activity:n");
    EXPECT_EQ(chatListPlan::rowStartingWith(rows, "n"), "activity:n");
    EXPECT_EQ(chatListPlan::rowStartingWith(rows, "t"), std::nullopt) << "inside a group it does not start";
    EXPECT_EQ(chatListPlan::rowStartingWith(rows, ""), std::nullopt) << "the placeholder has no id";
}

TEST(ChatScopeNames, titlesBadgesAndTheScopesOfApprovalCards)
{
    EXPECT_EQ(chatScopeNames::title(ChatScope::project, "Launch video", "Intro"), "Launch video");
    EXPECT_EQ(chatScopeNames::title(ChatScope::project, std::nullopt, "Intro"), "Project");
    EXPECT_EQ(chatScopeNames::title(ChatScope::scene, "Launch video", "Intro"), "Intro");
    EXPECT_EQ(chatScopeNames::title(ChatScope::scene, "Launch video", std::nullopt), "");
    EXPECT_EQ(chatScopeNames::badge(ChatScope::scene), "Scene");
    EXPECT_EQ(chatScopeNames::badge(ChatScope::project), "Project");

    const auto sceneName = [](const std::string& id) { return id == "intro" ? std::string("Opening") : id; };
    const std::pair<std::optional<std::string>, std::optional<std::string>> approvals[] = {
        {"project", "Project"},
        {"scene:intro", "Opening"},
        {"scene:gone", "gone"},
        {"scene:", ""},
        {std::nullopt, std::nullopt},
        {"Project", std::nullopt},
        {"scenes:intro", std::nullopt},
    };
    for (const auto& [scope, name] : approvals)
        EXPECT_EQ(chatScopeNames::approvalScope(scope, sceneName), name) << scope.value_or("(none)");
}

TEST(TurnBannerPlan, workingOffersShowChatOnlyOffTheChatTabAndDoneShowsThreeLinesOfTheReplyAndAFailure)
{
    using Plan = turnBannerPlan::Plan;
    const std::string reply = "One\nTwo **bold**\nThree\nFour";
    struct Case {
        bool busy, chatTab;
        std::optional<std::string> unseen;
        bool failed;
        Plan plan;
        const char* title;
    };
    const Case cases[] = {
        {true, true, std::nullopt, false, {Plan::Kind::working, false, ""}, "Done"},
        {true, false, std::nullopt, false, {Plan::Kind::working, true, ""}, "Done"},
        {true, false, reply, true, {Plan::Kind::working, true, ""}, "Done"},
        {false, false, reply, false, {Plan::Kind::done, false, "One\nTwo **bold**\nThree"}, "Done"},
        {false, false, std::string("Short"), false, {Plan::Kind::done, false, "Short"}, "Done"},
        {false, false, std::string("no rollout found"), true, {Plan::Kind::done, false, "no rollout found", true},
         "Failed"},
        {false, true, std::nullopt, false, {}, "Done"},
        {false, false, std::nullopt, false, {}, "Done"},
    };
    for (const Case& c : cases) {
        const Plan plan = turnBannerPlan::plan(c.busy, c.chatTab, c.unseen, c.failed);
        EXPECT_EQ(plan.kind, c.plan.kind) << c.busy << c.chatTab << c.unseen.value_or("-");
        EXPECT_EQ(plan.showChatButton, c.plan.showChatButton);
        EXPECT_EQ(plan.reply, c.plan.reply);
        EXPECT_EQ(plan.failed, c.plan.failed);
        EXPECT_STREQ(turnBannerPlan::doneTitle(plan.failed), c.title);
    }
    EXPECT_EQ(turnBannerPlan::firstLines("a\nb\nc\n"), "a\nb\nc");
    EXPECT_EQ(turnBannerPlan::firstLines(""), "");
}

TEST(ComposerPlan, sendNeedsAnIdleScopeAnAgentAndMoreThanWhiteSpace)
{
    struct Case {
        bool busy, agent;
        std::string draft;
        bool enabled;
    };
    const Case cases[] = {
        {false, true, "Make it blue", true},
        {false, true, "  \n Make it blue \n", true},
        {false, true, "", false},
        {false, true, "  \n\t \n", false},
        {false, true, "\u00A0\u2003\n", false},
        {true, true, "Make it blue", false},
        {false, false, "Make it blue", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composerPlan::canSend(c.busy, c.agent, c.draft), c.enabled) << c.busy << c.agent << c.draft;
}

TEST(ComposerPlan, chipSymbolsPlaceholderAndWhereTheChipShows)
{
    const std::pair<std::string, std::string> symbols[] = {
        {"Text", "textformat"}, {"Image", "photo"}, {"Shape", "square.on.circle"},
        {"LowerThird", "sparkles"}, {"text", "sparkles"}, {"", "sparkles"}};
    for (const auto& [type, symbol] : symbols)
        EXPECT_EQ(composerPlan::chipSymbol(type), symbol) << type;

    EXPECT_EQ(composerPlan::placeholder("Headline"), "What should change about Headline?");
    EXPECT_EQ(composerPlan::placeholder(std::nullopt), "What should change?");
    EXPECT_TRUE(composerPlan::showsChip(ChatScope::scene, true));
    EXPECT_FALSE(composerPlan::showsChip(ChatScope::project, true));
    EXPECT_FALSE(composerPlan::showsChip(ChatScope::scene, false));
}

TEST(LayerStyle, theBuiltInTypesHaveTheirLaneColoursAndEveryOtherTypeSharesViolet)
{
    EXPECT_EQ(layerStyle::color("Text"), QColor::fromRgbF(0.2f, 0.47f, 0.96f));
    EXPECT_EQ(layerStyle::color("Image"), QColor::fromRgbF(0.2f, 0.68f, 0.42f));
    EXPECT_EQ(layerStyle::color("Shape"), QColor::fromRgbF(0.96f, 0.55f, 0.16f));
    EXPECT_EQ(layerStyle::color("text"), QColor::fromRgbF(0.55f, 0.36f, 0.93f));
    EXPECT_EQ(layerStyle::color("LowerThird"), layerStyle::color("text"));
}

TEST(ActivityText, titlesCountActionsAndStepsReadAsPlainPhrases)
{
    struct Case {
        bool running;
        std::size_t steps;
        std::string title;
    };
    const Case cases[] = {
        {true, 0, "Working\u2026"},
        {true, 1, "Working \u00B7 1 action"},
        {true, 3, "Working \u00B7 3 actions"},
        {false, 1, "1 action"},
        {false, 3, "3 actions"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(activityText::title(c.running, c.steps), c.title) << c.running << c.steps;

    EXPECT_EQ(activityText::phrase("Edit \u00B7 Title.tsx"), "Updated the scene");
    EXPECT_EQ(activityText::phrase("Let me look at the scene first."), "Let me look at the scene first.");
    EXPECT_EQ(activityText::phrase("Read\u00B7x"), "Read\u00B7x") << "the separator has spaces";
}

} // namespace
} // namespace zoetra
