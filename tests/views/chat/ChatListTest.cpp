#include "app/conversation/ToolApprovals.hpp"
#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/ApprovalCard.hpp"
#include "app/views/chat/ChatList.hpp"
#include "app/views/chat/ChatRow.hpp"
#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/chat/Sidebar.hpp"
#include "app/views/kit/HiddenCharacters.hpp"

#include "app/views/concerns/ModelViews.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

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

std::vector<ChatItem> toolSteps(std::size_t count)
{
    std::vector<ChatItem> steps;
    for (std::size_t i = 0; i < count; ++i)
        steps.push_back({"T" + std::to_string(i), Kind::tool, "Bash" + dot + "step " + std::to_string(i), std::nullopt});
    return steps;
}

TEST(ChatRowBounds, anActivityListsItsStepsAPageAtATimeAndOnlyWhileOpen)
{
    std::vector<ChatItem> steps = toolSteps(10'000);
    ActivityRow row(steps, true);
    EXPECT_TRUE(row.stepLabels().isEmpty()) << "a closed row makes no step lines";
    EXPECT_EQ(row.title(), "Working \u00B7 10000 actions");

    row.setExpanded(true);
    ASSERT_EQ(row.stepLabels().size(), ActivityRow::stepPage);
    EXPECT_FALSE(row.showMoreButton()->isHidden());

    row.showMoreButton()->click();
    ASSERT_EQ(row.stepLabels().size(), 2 * ActivityRow::stepPage);
    QLabel* first = row.stepLabels().front();

    steps.push_back({"T10000", Kind::tool, "Bash" + dot + "one more", std::nullopt});
    row.present(steps, true);
    EXPECT_EQ(row.stepLabels().size(), 2 * ActivityRow::stepPage) << "a step joining past the page adds no line";
    EXPECT_EQ(row.stepLabels().front(), first) << "the lines already made stay";

    ActivityRow short_(toolSteps(3), true);
    short_.setExpanded(true);
    EXPECT_EQ(short_.stepLabels().size(), 3);
    EXPECT_TRUE(short_.showMoreButton()->isHidden());
    QLabel* kept = short_.stepLabels().front();
    short_.present(toolSteps(4), true);
    EXPECT_EQ(short_.stepLabels().size(), 4);
    EXPECT_EQ(short_.stepLabels().front(), kept);
}

TEST(ChatRowBounds, aLongTextShowsAPageAtATimeForEveryKind)
{
    std::string text;
    while (text.size() < 2 * chatTextPage::pageBytes + 100)
        text += "word\u00E9 ";
    for (const Kind kind : {Kind::user, Kind::assistant, Kind::error, Kind::status}) {
        SCOPED_TRACE(int(kind));
        ChatRow row(ChatItem{"I", kind, text, std::nullopt});
        ASSERT_NE(row.textLabel(), nullptr);
        ASSERT_NE(row.showMoreButton(), nullptr);
        EXPECT_LE(row.textLabel()->text().size(), qsizetype(chatTextPage::pageBytes));
        EXPECT_FALSE(row.showMoreButton()->isHidden());
        row.showMoreButton()->click();
        EXPECT_GT(row.textLabel()->text().size(), qsizetype(chatTextPage::pageBytes));
        EXPECT_FALSE(row.showMoreButton()->isHidden());
        row.showMoreButton()->click();
        EXPECT_TRUE(row.showMoreButton()->isHidden());
        EXPECT_EQ(row.textLabel()->text(), QString::fromStdString(text));
    }
    ChatRow shortRow(ChatItem{"I", Kind::assistant, "Short.", std::nullopt});
    EXPECT_EQ(shortRow.showMoreButton(), nullptr);
}

TEST(ChatRowBounds, controlsAndBidiCharactersShowAsMarkersInEveryRow)
{
    const std::string hostile = "Bash\x1b[2J\x1b[31m\u202e" "EVIL\u0007\r";
    const QString marked = QStringLiteral("Bash\u27E8U+001B\u27E9[2J\u27E8U+001B\u27E9[31m\u27E8U+202E\u27E9EVIL"
                                          "\u27E8U+0007\u27E9\u27E8U+000D\u27E9");
    EXPECT_EQ(hiddenCharacters::marked(QString::fromStdString(hostile)), marked);
    EXPECT_EQ(hiddenCharacters::marked(QStringLiteral("a\nb\u2067c")), QStringLiteral("a\nb\u27E8U+2067\u27E9c"));
    EXPECT_EQ(hiddenCharacters::marked(QStringLiteral("a\nb"), hiddenCharacters::LineFeeds::mark),
              QStringLiteral("a\u27E8U+000A\u27E9b"));
    EXPECT_EQ(hiddenCharacters::marked(QStringLiteral("tab\there \U0001F600")), QStringLiteral("tab\there \U0001F600"));
    // A reply's emoji joiners and no-break spaces show as written; its controls and overrides do not.
    const QString prose = QStringLiteral("\U0001F469\u200D\U0001F4BB\u00A0\u00AB oui \u00BB");
    EXPECT_EQ(hiddenCharacters::marked(prose, hiddenCharacters::LineFeeds::keep, hiddenCharacters::Marking::prose), prose);
    EXPECT_EQ(hiddenCharacters::marked(QStringLiteral("a\u202Eb\u0007"), hiddenCharacters::LineFeeds::keep,
                                       hiddenCharacters::Marking::prose),
              QStringLiteral("a\u27E8U+202E\u27E9b\u27E8U+0007\u27E9"));
    ChatRow reply(ChatItem{"R", Kind::assistant, prose.toStdString(), std::nullopt});
    EXPECT_FALSE(reply.textLabel()->text().contains(QStringLiteral("\u27E8U+"))) << reply.textLabel()->text().toStdString();

    const auto hidesNothing = [](const QString& shown) {
        return std::none_of(shown.begin(), shown.end(), [](QChar c) {
            return c == QChar(0x202E) || c == QChar(0x1B) || c == QChar(0x07) || c == QChar(u'\r');
        });
    };
    for (const Kind kind : {Kind::user, Kind::assistant, Kind::error, Kind::status}) {
        SCOPED_TRACE(int(kind));
        ChatRow row(ChatItem{"I", kind, hostile, std::nullopt});
        EXPECT_TRUE(row.textLabel()->text().contains(QStringLiteral("\u27E8U+202E\u27E9"))) << row.textLabel()->text().toStdString();
        EXPECT_TRUE(hidesNothing(row.textLabel()->text()));
        EXPECT_TRUE(hidesNothing(row.accessibleName()));
    }
    ActivityRow activity({{"T", Kind::tool, hostile + "\n" + dot + "x", std::nullopt}}, false);
    activity.setExpanded(true);
    ASSERT_EQ(activity.stepLabels().size(), 1);
    const QLabel* step = activity.stepLabels().front();
    EXPECT_TRUE(step->text().contains(QStringLiteral("\u27E8U+202E\u27E9"))) << step->text().toStdString();
    EXPECT_TRUE(hidesNothing(step->text()));
    EXPECT_FALSE(step->text().contains(u'\n'));
    EXPECT_TRUE(hidesNothing(step->toolTip()));
}


} // namespace
} // namespace zoetra::chatListTest
