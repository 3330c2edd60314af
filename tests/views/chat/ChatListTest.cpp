#include "app/conversation/ToolApprovals.hpp"
#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/ApprovalCard.hpp"
#include "app/views/chat/ChatList.hpp"
#include "app/views/chat/ChatRow.hpp"
#include "app/views/chat/Sidebar.hpp"

#include "app/views/ModelViews.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::chatListTest {
namespace {

using Kind = ChatItem::Kind;

const std::string dot = " \u00B7 ";
const std::string scope = "scene:intro";

/// A chat of `count` items in whole turns: the message, two tool steps, the
/// answer and the status line.
std::vector<ChatItem> longChat(int count)
{
    std::vector<ChatItem> chat;
    for (int index = 0; chat.size() < std::size_t(count); ++index) {
        const std::string turn = std::to_string(index);
        for (ChatItem item : {ChatItem::make(Kind::user, "Request " + turn), ChatItem::make(Kind::tool, "Read" + dot + "scene.json"),
                              ChatItem::make(Kind::tool, "Edit" + dot + "Title.tsx"),
                              ChatItem::make(Kind::assistant, "Answer " + turn + " with **bold** words that run on "
                                                              "long enough to wrap onto a second line."),
                              ChatItem::make(Kind::status, "13s" + dot + "$0.05")})
            if (chat.size() < std::size_t(count))
                chat.push_back(std::move(item));
    }
    return chat;
}

/// The intro scene's chat of 2,000 items on screen in a list 360 × 700, with
/// an agent found.
class ChatListTest : public ::testing::Test {
protected:
    ChatListTest()
    {
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().detect());
        model().setSelectedSceneID("intro");
        model().conversation().restore({{}, {{scope, longChat(2000)}}});
        list.resize(360, 700);
        list.show();
        settle();
    }
    static void settle()
    {
        for (int round = 0; round < 4; ++round)
            QApplication::processEvents();
    }
    AppModel& model() { return rig.model(); }
    QScrollBar& bar() { return *list.verticalScrollBar(); }
    int lastRow() const { return list.items().rowCount() - 1; }
    /// The rows whose widgets lie at least partly inside the view.
    int rowsInView()
    {
        int seen = 0;
        for (int row = 0; row <= lastRow(); ++row)
            if (QWidget* widget = list.rowWidget(row); widget && widget->isVisible() &&
                                                        widget->geometry().intersects(list.viewport()->rect()))
                ++seen;
        return seen;
    }

    test::ModelRig rig;
    ChatList list{chatConcerns(rig.model())};
};

TEST_F(ChatListTest, aLongChatHasWidgetsOnlyForTheRowsInView)
{
    ASSERT_EQ(list.items().rowCount(), 1600) << "turns of a message, an activity, an answer and a status line";
    EXPECT_EQ(bar().value(), bar().maximum()) << "it opens at the end";
    QWidget* last = list.rowWidget(lastRow());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->geometry().bottom() + 1 + 16, list.viewport()->height()) << "the last row above the bottom padding";
    EXPECT_LT(list.widgetCount(), 30);
    EXPECT_EQ(list.widgetCount(), rowsInView()) << "no widget out of view";

    bar().setValue(0);
    settle();
    ASSERT_NE(list.rowWidget(0), nullptr);
    EXPECT_EQ(list.rowWidget(0)->y(), 0);
    EXPECT_EQ(list.rowWidget(lastRow()), nullptr) << "the widgets of rows that left the view go";
    EXPECT_EQ(list.widgetCount(), rowsInView());
}

TEST_F(ChatListTest, aNarrowerListMeasuresItsRowsAgainAndKeepsItsEnd)
{
    auto* answer = qobject_cast<ChatRow*>(list.rowWidget(lastRow() - 1));
    ASSERT_NE(answer, nullptr);
    const int wideHeight = answer->height();
    list.resize(240, 700);
    settle();
    answer = qobject_cast<ChatRow*>(list.rowWidget(lastRow() - 1));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->width(), list.rowWidth());
    EXPECT_GT(answer->height(), wideHeight) << "the answer wraps onto more lines";
    EXPECT_EQ(answer->height(), answer->heightForWidth(answer->width()));
    EXPECT_EQ(list.rowWidget(lastRow())->geometry().bottom() + 1 + 16, list.viewport()->height());
}

TEST_F(ChatListTest, rowsInViewStayPutWhileRowsComingInAboveThemAreMeasured)
{
    bar().setValue(bar().maximum() / 2);
    settle();
    const int row = list.indexAt(QPoint(180, 400)).row();
    QWidget* watched = list.rowWidget(row);
    ASSERT_NE(watched, nullptr);
    const int top = watched->y();
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        bar().setValue(bar().value() - 60);
        settle();
        EXPECT_EQ(watched->y(), top + 60 * step) << "the list moved by the scroll alone";
    }
}

TEST_F(ChatListTest, anOpenedActivityStaysOpenAfterScrollingAwayAndBack)
{
    const int groupRow = lastRow() - 2;
    auto* group = qobject_cast<ActivityRow*>(list.rowWidget(groupRow));
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group->titleButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(group->expanded());
    EXPECT_EQ(bar().value(), bar().maximum()) << "the end stays in view as the group opens";

    bar().setValue(0);
    settle();
    EXPECT_EQ(list.rowWidget(groupRow), nullptr);
    bar().setValue(bar().maximum());
    settle();
    auto* again = qobject_cast<ActivityRow*>(list.rowWidget(groupRow));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->expanded());
    EXPECT_EQ(again->stepLabels().size(), 2);
}

TEST_F(ChatListTest, theKeyboardMovesBetweenRowsAndEachRowIsReadByItsText)
{
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(list.currentIndex().row(), lastRow()) << "the keyboard starts at the latest row";
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.currentIndex().row(), lastRow() - 2);
    auto* group = qobject_cast<ActivityRow*>(list.rowWidget(lastRow() - 2));
    ASSERT_NE(group, nullptr);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(group->expanded()) << "Return opens the current activity";
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(group->expanded()) << "Space closes it";

    QTest::keyClick(&list, Qt::Key_Home);
    settle();
    EXPECT_EQ(list.currentIndex().row(), 0);
    ASSERT_NE(list.rowWidget(0), nullptr) << "the current row is brought into view";
    EXPECT_EQ(bar().value(), 0);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Chat");
    ASSERT_EQ(face->childCount(), list.items().rowCount()) << "every row, in view or not";
    const auto name = [&](int row) { return face->child(row)->text(QAccessible::Name).toStdString(); };
    EXPECT_EQ(name(0), "Request 0");
    EXPECT_EQ(name(1), "2 actions");
    EXPECT_EQ(name(lastRow()), "13s" + dot + "$0.05");
    EXPECT_EQ(list.rowWidget(0)->accessibleName(), "Request 0");
}

TEST_F(ChatListTest, aRunningTurnAtTheEndOfALongChatStaysInView)
{
    test::runTurnsIn(model().conversation(), {scope});
    model().conversation().append(ChatItem::make(Kind::user, "One more change"), scope);
    settle();
    auto* message = qobject_cast<ChatRow*>(list.rowWidget(lastRow() - 1));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->geometry().bottom() + 1, list.viewport()->height()) << "the new message ends the view";
    list.scrollToBottom();
    settle();
    auto* placeholder = qobject_cast<ActivityRow*>(list.rowWidget(lastRow()));
    ASSERT_NE(placeholder, nullptr) << "the working row follows it";
    EXPECT_EQ(placeholder->title(), "Working\u2026");
    EXPECT_TRUE(placeholder->showsSpinner());

    model().conversation().append(ChatItem::make(Kind::tool, "Read" + dot + "scene.json"), scope);
    settle();
    auto* group = qobject_cast<ActivityRow*>(list.rowWidget(lastRow()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Working \u00B7 1 action");
    model().conversation().append(ChatItem::make(Kind::tool, "Edit" + dot + "Title.tsx"), scope);
    settle();
    EXPECT_EQ(list.rowWidget(lastRow()), group) << "the growing group keeps its widget";
    EXPECT_EQ(group->title(), "Working \u00B7 2 actions");

    model().conversation().append(ChatItem::make(Kind::assistant, "Done, **all** of it."), scope);
    test::runTurnsIn(model().conversation(), {});
    settle();
    EXPECT_EQ(group->title(), "2 actions");
    auto* answer = qobject_cast<ChatRow*>(list.rowWidget(lastRow()));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->item().text, "Done, **all** of it.");
    EXPECT_EQ(answer->geometry().bottom() + 1, list.viewport()->height()) << "the answer ends the view";
    EXPECT_LT(list.widgetCount(), 30);
}

TEST_F(ChatListTest, aLongUserMessageWrapsInsideItsBubble)
{
    const std::string text = "Make the headline pop a bit more and slow the fade so the second line lands later";
    model().conversation().append(ChatItem::make(Kind::user, text, "Headline"), scope);
    settle();
    auto* row = qobject_cast<ChatRow*>(list.rowWidget(lastRow()));
    ASSERT_NE(row, nullptr);
    QLabel& bubble = *row->textLabel();
    EXPECT_LE(bubble.width(), row->width());
    const QRect needed = bubble.fontMetrics().boundingRect(QRect(0, 0, bubble.contentsRect().width(), 10000),
                                                           Qt::TextWordWrap, bubble.text());
    EXPECT_GE(bubble.contentsRect().height(), needed.height()) << "every line shows";
    EXPECT_GE(needed.height(), 2 * bubble.fontMetrics().lineSpacing()) << "on more than one line";
    EXPECT_LE(bubble.geometry().bottom(), row->height() - 1);
}

TEST_F(ChatListTest, anErrorIsWrittenInRed)
{
    model().conversation().append(ChatItem::make(Kind::error, "The agent stopped: rate limit reached."), scope);
    settle();
    QWidget* row = list.rowWidget(lastRow());
    ASSERT_NE(row, nullptr);
    const QImage shot = row->grab().toImage();
    int reddest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            reddest = std::max(reddest, pixel.red() - std::max(pixel.green(), pixel.blue()));
        }
    EXPECT_GT(reddest, 100) << "the list's base colours do not turn it black";
}

TEST_F(ChatListTest, anApprovalCardBesideALongChatAnswersItsRequest)
{
    const std::unique_ptr<Sidebar> madeSidebar{makeSidebar(model(), {rig.settings(), rig.fileChooser})};
    Sidebar& sidebar = *madeSidebar;
    sidebar.resize(360, 820);
    sidebar.show();
    auto request = model().approvals().requestApproval("Bash", JSONValue::object({{"command", "npm test"}}), scope);
    settle();
    ASSERT_EQ(model().approvals().pendingApprovals().size(), 1u);
    ApprovalCard* card = sidebar.approvalCard(model().approvals().pendingApprovals().front().id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    QTest::mouseClick(card->allowOnceButton(), Qt::LeftButton);
    EXPECT_TRUE(model().approvals().pendingApprovals().empty());
    settle();
}

} // namespace
} // namespace zoetra::chatListTest
