/*
 * Drives the chat's list model through a whole application rig and checks what a view would get
 * from it: signals, row keys and texts. Changes enter through the conversation, the turns or the
 * app model and not through the list model, which has to follow them. Tool steps, with narration
 * before them, fold into one activity row, so row numbers can differ from item numbers. Where
 * signals are counted, the chat is set up before the list model is built, so that only the tested
 * change is recorded.
 */
#include "app/views/chat/ChatItemsModel.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <functional>

namespace zoetra::chatItemsModelTest {
namespace {

using Kind = ChatItem::Kind;

// The separator between a tool's name and what it worked on, a middle dot between spaces.
const std::string dot = " \u00B7 ";

ChatItem item(const char* id, Kind kind, std::string text) { return {id, kind, std::move(text), std::nullopt}; }

// The ids matter beyond telling items apart: row keys are built from them, as in "item:U1", and an
// activity takes the id of its first item, as in "activity:T1".
const ChatItem askU1 = item("U1", Kind::user, "Make it blue");
const ChatItem readT1 = item("T1", Kind::tool, "Read" + dot + "scene.json");
const ChatItem editT2 = item("T2", Kind::tool, "Edit" + dot + "Title.tsx");
const ChatItem narrationA1 = item("A1", Kind::assistant, "Looking at the scene.");
const ChatItem answerA2 = item("A2", Kind::assistant, "It is blue now.");

/// Every signal of the model as one line: "insert 2-2", "remove 0-0",
/// "change 1-1", "reset", and "length" for a change of the chat's length.
struct Signals {
    // The connections capture this and have no context object, so they last as long as the model
    // does. The recorder must stay in place, uncopied, while the model can still emit.
    explicit Signals(ChatItemsModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            lines.push_back("insert " + std::to_string(first) + "-" + std::to_string(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            lines.push_back("remove " + std::to_string(first) + "-" + std::to_string(last));
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& from, const QModelIndex& to) {
            lines.push_back("change " + std::to_string(from.row()) + "-" + std::to_string(to.row()));
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { lines.push_back("reset"); });
        QObject::connect(&model, &ChatItemsModel::chatLengthChanged, [this] { lines.push_back("length"); });
    }
    std::vector<std::string> lines;
};

// Keys tell which row is which even when two rows show the same text, so they prove that the right
// rows stayed.
std::vector<std::string> keysOf(const ChatItemsModel& model)
{
    std::vector<std::string> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.push_back(model.data(model.index(row), ChatItemsModel::keyRole).toString().toStdString());
    return keys;
}

/// The model over the intro scene's chat, with an agent found.
class ChatItemsModelTest : public ::testing::Test {
protected:
    ChatItemsModelTest()
    {
        // The agent must be listed before detection runs. With no agent found, the notice would
        // stand above the chat and shift every row by one.
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().detect());
        model().setSelectedSceneID("intro");
    }
    AppModel& model() { return rig.model(); }

    test::ModelRig rig;
};

TEST_F(ChatItemsModelTest, eachChangeOfTheChatOnScreenReachesTheViewAsTheSmallestChangeOfRows)
{
    struct Case {
        const char* name;
        // The chat and the busy state as they are before the list model exists; the change is
        // applied afterwards.
        std::vector<ChatItem> chat;
        bool busy;
        std::function<void(AppModel&)> change;
        std::vector<std::string> signalLines;
        std::vector<std::string> keysAfter;
    };
    // The item is captured by value, because the returned function runs long after this call has
    // ended.
    const auto append = [](ChatItem added) {
        return [added](AppModel& model) { model.conversation().append(added, "scene:intro"); };
    };
    // Signals are listed in the order they are emitted, and each row number counts the rows as
    // they stand at that moment. Clearing a two-item chat first inserts the notice at row 0, which
    // moves the old rows to 1 and 2, hence "remove 1-2". A row whose key changes is removed and
    // inserted, while one that keeps its key only changes. "length" is missing where the chat's
    // items stay the same, as when a turn ends or the agent is lost.
    const Case cases[] = {
        {"a new message is one row inserted at the end", {askU1, narrationA1}, false, append(answerA2),
         {"insert 2-2", "length"}, {"item:U1", "item:A1", "item:A2"}},
        {"a step joins the running activity, which changes", {askU1, readT1}, true, append(editT2),
         {"change 1-1", "length"}, {"item:U1", "activity:T1"}},
        {"the first step takes the working placeholder's place", {askU1}, true, append(readT1),
         {"remove 1-1", "insert 1-1", "length"}, {"item:U1", "activity:T1"}},
        {"a step pulls the narration before it into an activity", {askU1, narrationA1}, true, append(readT1),
         {"remove 1-2", "insert 1-1", "length"}, {"item:U1", "activity:A1"}},
        {"the first message takes the notice's place", {}, false, append(askU1),
         {"remove 0-0", "insert 0-0", "length"}, {"item:U1"}},
        {"the end of the turn stops the running activity", {askU1, readT1}, true,
         [](AppModel& model) { test::runTurnsIn(model.conversation(), {}); }, {"change 1-1"},
         {"item:U1", "activity:T1"}},
        {"clearing the chat brings the notice back", {askU1, answerA2}, false,
         [](AppModel& model) { model.turns().clearChat(); }, {"insert 0-0", "remove 1-2", "length"}, {"notice"}},
        {"a lost agent shows the notice above the chat", {askU1}, false,
         [](AppModel& model) { model.turns().useAgent("codex"); }, {"insert 0-0"}, {"notice", "item:U1"}},
        {"another scope is another chat", {askU1}, false,
         [](AppModel& model) { model.setChatScope(ChatScope::project); }, {"reset", "length"}, {"notice"}},
        {"another scene is another chat", {askU1}, false,
         [](AppModel& model) { model.setSelectedSceneID("outro"); }, {"reset", "length"}, {"notice"}},
        {"an unchanged chat says nothing", {askU1}, false,
         [](AppModel& model) {
             // Puts back the very same chats, then starts a turn in a scope that is not on screen;
             // neither may reach the view.
             model.conversation().restore({{}, model.conversation().chats()});
             test::runTurnsIn(model.conversation(), {"project"});
         },
         {}, {"item:U1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig, since a change such as another agent or scope would carry
        // over into the next case.
        test::ModelRig caseRig;
        AppModel& appModel = caseRig.model();
        caseRig.agents.installed = {"claude-code"};
        test::runTask(appModel.agentAvailability().detect());
        appModel.setSelectedSceneID("intro");
        appModel.conversation().restore({{}, {{"scene:intro", c.chat}}});
        // The set names the scopes with a running turn, so an empty one leaves the chat idle.
        test::runTurnsIn(appModel.conversation(),
                         c.busy ? std::set<std::string>{"scene:intro"} : std::set<std::string>{});
        ChatItemsModel rows(chatConcerns(appModel));
        // Checks the model's index and signal rules on every change. In Warning mode it reports
        // through Qt's logging and not through QtTest, as these tests run under gtest.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
        Signals seen(rows);
        c.change(appModel);
        EXPECT_EQ(seen.lines, c.signalLines);
        EXPECT_EQ(keysOf(rows), c.keysAfter);
    }
}

TEST_F(ChatItemsModelTest, eachRowReadsAsWhatItShows)
{
    model().conversation().restore({{}, {{"scene:intro", {askU1, readT1, editT2, answerA2}}}});
    test::runTurnsIn(model().conversation(), {"scene:intro"});
    ChatItemsModel rows(chatConcerns(model()));
    // Four items and a running turn give four rows: the message, one activity for both tool steps,
    // the answer and the working placeholder.
    ASSERT_EQ(rows.rowCount(), 4);
    // Looks the row up afresh on each call, so it still works after the chat is replaced below.
    const auto text = [&](int row) { return rows.data(rows.index(row), Qt::AccessibleTextRole).toString().toStdString(); };
    EXPECT_EQ(text(0), "Make it blue");
    EXPECT_EQ(text(1), "2 actions") << "a finished group: the turn's answer came after it";
    EXPECT_EQ(text(2), "It is blue now.");
    EXPECT_EQ(text(3), "Working\u2026") << "the turn runs on";
    EXPECT_EQ(rows.data(rows.index(2), Qt::DisplayRole), rows.data(rows.index(2), Qt::AccessibleTextRole));
    // Row 2 and not 3, because the working placeholder is a row but no item.
    EXPECT_EQ(rows.rowOfLastItem(), 2);

    // An empty chat leaves only the notice, which is no item either, so there is no last item's
    // row.
    model().conversation().restore({{}, {{"scene:intro", {}}}});
    EXPECT_EQ(text(0), "Describe what you want to see. The agent edits this scene and checks the result.");
    EXPECT_EQ(rows.rowOfLastItem(), std::nullopt);
}

TEST_F(ChatItemsModelTest, theRowsOfAChatFollowedStepByStepAreThoseOfTheWholeChatFolded)
{
    const std::string key = "scene:intro";
    // The chat needs an entry before the first step, because at(key) in the loop throws for a key
    // that is absent.
    model().conversation().restore({{}, {{key, {}}}});
    ChatItemsModel rows(chatConcerns(model()));
    const auto add = [&](Kind kind, const std::string& text) {
        // The kind and the text are copied, as they are parameters that end with the outer call.
        // The key and the fixture are taken by reference, since they outlive the steps.
        return [&, kind, text] { model().conversation().append(ChatItem::make(kind, text), key); };
    };
    const auto busy = [&](bool running) {
        return [&, running] {
            test::runTurnsIn(model().conversation(), running ? std::set<std::string>{key} : std::set<std::string>{});
        };
    };
    // The steps build on each other: each one starts from the chat the previous one left, so their
    // order is part of the test. They cover growth at the end, an edit in the middle, a
    // replacement and a clearing.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a turn starts", busy(true)},
        {"the message", add(Kind::user, "Make it blue")},
        {"a narration", add(Kind::assistant, "Looking first.")},
        {"a step pulls it in", add(Kind::tool, "Read" + dot + "scene.json")},
        {"more narration", add(Kind::assistant, "Now the colour.")},
        {"an error between steps", add(Kind::error, "A hiccup.")},
        {"another step", add(Kind::tool, "Edit" + dot + "Title.tsx")},
        {"the answer", add(Kind::assistant, "Blue it is.")},
        {"the turn ends", busy(false)},
        {"the status line", add(Kind::status, "13s" + dot + "$0.05")},
        {"a second turn", add(Kind::user, "And bigger")},
        {"its step", add(Kind::tool, "Edit" + dot + "Title.tsx")},
        {"an earlier item edited", [&] {
             // This is a copy; the edit reaches the model only through restore. Changing the first
             // item tests a change far from the end of the chat.
             auto chats = model().conversation().chats();
             chats[key].front().text = "Make it green";
             model().conversation().restore({{}, chats});
         }},
        {"the chat replaced", [&] { model().conversation().restore({{}, {{key, {askU1, readT1, answerA2}}}}); }},
        {"the chat cleared", [&] { model().turns().clearChat(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        const bool running = model().conversation().busyScopes().contains(key);
        // The same list model has followed all steps so far, and its rows must equal those folded
        // from the whole chat in one go. The running state goes into the fold as well, as it
        // decides on the placeholder and on whether an activity has finished.
        EXPECT_EQ(rows.chatRows(), chatListPlan::rows(model().conversation().chats().at(key), running));
    }
}

// Guards against a long chat being reset or rebuilt when a single message arrives.
TEST_F(ChatItemsModelTest, aLongChatGrowsByOneRowPerMessage)
{
    std::vector<ChatItem> chat;
    // User and assistant messages alternate with no tool step between them, so nothing folds and
    // the 2000 items fill rows 0 to 1999.
    for (int index = 0; index < 2000; ++index)
        chat.push_back(ChatItem::make(index % 2 ? Kind::assistant : Kind::user, "Message " + std::to_string(index)));
    model().conversation().restore({{}, {{"scene:intro", chat}}});
    ChatItemsModel rows(chatConcerns(model()));
    Signals seen(rows);
    model().conversation().append(ChatItem::make(Kind::user, "One more"), "scene:intro");
    // The new message lands in row 2000, and no other row is reported as changed.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"insert 2000-2000", "length"}));
    EXPECT_EQ(rows.rowOfLastItem(), 2000);
}

} // namespace
} // namespace zoetra::chatItemsModelTest
