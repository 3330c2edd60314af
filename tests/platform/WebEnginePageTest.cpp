#include "app/platform/WebEnginePage.hpp"
#include "kit/web/WebPageError.hpp"

#include "testing/Files.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/OutsideProbe.hpp"
#include "testing/PeerConnectionProbe.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WaitingCalls.hpp"
#include "testing/WebEngineSetup.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

using test::webEnginePrepared;
using test::writeFile;

TEST(WebEnginePage, servesTheSchemeCarriesMessagesAndAwaitsScripts)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", R"(<!doctype html><html><body><script type="module">
import { answer } from '/build/answer.mjs?v=3';
window.answer = answer;
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready', answer });
</script></body></html>)");
    writeFile(folder.path() / "project/.zoetra/build/answer.mjs", "export const answer = 42;");

    WebEnginePage page(Qt::white);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
    page.schemeHandler().projectRoot = folder.path() / "project";
    QJsonArray messages;
    QObject::connect(&page, &WebPage::messageReceived, [&](const QJsonValue& body) { messages.append(body); });
    test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
    test::waitUntil([&messages] { return !messages.isEmpty(); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).toObject(), (QJsonObject{{"type", "ready"}, {"answer", 42}}));

    const QJsonValue result = test::runTask(page.runScript(
        "await new Promise((r) => setTimeout(r, 20)); return [window.answer + t, label, nothing];",
        {{"t", 0.5}, {"label", "it's \"quoted\" </script>"}, {"nothing", QJsonValue()}}));
    EXPECT_EQ(result.toArray(), (QJsonArray{42.5, "it's \"quoted\" </script>", QJsonValue()}));
    EXPECT_TRUE(test::runTask(page.runScript("window.answer")).isNull()) << "no return gives null";

    try {
        test::runTask(page.runScript("throw new TypeError('no scene ' + id)", {{"id", "intro"}}));
        FAIL() << "the rejection was lost";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.description(), "TypeError: no scene intro");
    }
}

// The preview's page is watched while it loads and runs scripts, and not
// once it has settled: at rest it schedules nothing and asks nothing.
TEST(WebEnginePage, isNotWatchedAtRestUntilItWorksAgain)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", "<!doctype html><html><body></body></html>");
    const auto timers = std::make_shared<test::WaitingCalls>();
    RendererWatch::Limits limits;
    limits.interval = std::chrono::milliseconds(20);
    limits.settleTime = std::chrono::milliseconds(100);
    WebEnginePage page(Qt::white, limits, timers);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
    EXPECT_EQ(timers->waiting(), 0) << "nothing is watched before the page works";
    QCoro::Task<void> loading = page.load(QUrl("zoetra://app/web/page.html"));
    EXPECT_EQ(timers->waiting(), 1) << "watched while it loads";
    test::runTask(std::move(loading));
    EXPECT_EQ(test::runTask(page.runScript("return 1 + 1")).toInt(), 2);
    EXPECT_TRUE(test::waitUntil([&] { return timers->waiting() == 0; }, std::chrono::seconds(10))) << "at rest";

    QCoro::Task<QJsonValue> running = page.runScript("return 3");
    EXPECT_EQ(timers->waiting(), 1) << "a script wakes the watch";
    EXPECT_EQ(test::runTask(std::move(running)).toInt(), 3);
    EXPECT_TRUE(test::waitUntil([&] { return timers->waiting() == 0; }, std::chrono::seconds(10)));
}

TEST(WebEnginePage, takesNoKeyboardFocusSoTabGoesRoundTheControlsBesideIt)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", R"(<!doctype html><html><body><button>inside</button><input>
<script>window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready' });</script></body></html>)");
    QWidget window; // before the page, which deletes its view first
    WebEnginePage page(Qt::white);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(page.view());
    layout->addWidget(after);
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bool ready = false;
    QObject::connect(&page, &WebPage::messageReceived, [&ready](const QJsonValue&) { ready = true; });
    test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
    ASSERT_TRUE(test::waitUntil([&ready] { return ready; }));

    // Wherever the view sits in the focus chain, Tab and Shift+Tab go round
    // the two fields only.
    before->setFocus();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        QWidget* from = QApplication::focusWidget();
        ASSERT_TRUE(from);
        QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* to = QApplication::focusWidget();
        EXPECT_TRUE(to == before || to == after) << (to ? to->metaObject()->className() : "nothing") << " took the focus";
        if (to != before && to != after)
            before->setFocus();
    }
}

TEST(WebEnginePage, reachesNothingOutsideTheSchemeAndDismissesDialogs)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", R"(<!doctype html><html><body><script>
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready' });
</script></body></html>)");
    struct Case {
        const char* name;
        QUrl address;
        bool ownWebFolder;
        bool inlineFrameRuns;
    };
    // The test's page has no policy of its own: the profile's filter alone holds it in.
    const Case cases[] = {{"a page without a policy", QUrl("zoetra://app/web/page.html"), true, true},
                          {"the player", ZoetraSchemeHandler::playerPage(), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureSite site;
        site.page("/frame", "<script>parent.outsideFrameRan = true</script>");
        WebEnginePage page(Qt::white);
        if (c.ownWebFolder)
            page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
        QJsonArray messages;
        QObject::connect(&page, &WebPage::messageReceived, [&](const QJsonValue& body) { messages.append(body); });
        test::runTask(page.load(c.address));
        ASSERT_TRUE(test::waitUntil([&messages] { return !messages.isEmpty(); }));

        const QJsonValue inlineFrameRan =
            test::runTask(page.runScript(test::outsideProbe, {{"site", QString::fromStdString(site.address())}}));
        EXPECT_EQ(inlineFrameRan, c.inlineFrameRuns);
        EXPECT_EQ(test::runTask(page.runScript("return window.outsideFrameRan === undefined")), true);
        std::vector<std::string> reached;
        for (const HTTPRequest& request : site.requests)
            reached.push_back(request.path);
        EXPECT_EQ(reached, std::vector<std::string>{});

        const QJsonValue answers = test::runTask(
            page.runScript("alert('one'); const confirmed = confirm('two'); return [confirmed, prompt('three', 'default')];"));
        EXPECT_EQ(answers.toArray(), (QJsonArray{false, QJsonValue()}));
    }
}

// WebRTC talks past the request filter: to a STUN server it names, a scene in
// the preview would send the computer's addresses out over UDP, and to a TURN
// server it would open TCP connections.
TEST(WebEnginePage, opensNoPeerConnectionOverUdpOrTcp)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", R"(<!doctype html><html><body><script>
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready' });
</script></body></html>)");
    struct Case {
        const char* name;
        QUrl address;
        bool ownWebFolder;
    };
    const Case cases[] = {{"a page of the scheme", QUrl("zoetra://app/web/page.html"), true},
                          {"the player", ZoetraSchemeHandler::playerPage(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StunTrap stun;
        test::TurnTrap turn;
        WebEnginePage page(Qt::white);
        if (c.ownWebFolder)
            page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
        QJsonArray messages;
        QObject::connect(&page, &WebPage::messageReceived, [&](const QJsonValue& body) { messages.append(body); });
        test::runTask(page.load(c.address));
        ASSERT_TRUE(test::waitUntil([&messages] { return !messages.isEmpty(); }));
        test::runTask(page.runScript(test::peerConnectionProbe, {{"server", stun.server()}}));
        EXPECT_FALSE(stun.reached());
        test::runTask(page.runScript(test::peerConnectionProbe, {{"server", turn.server()}}));
        EXPECT_FALSE(turn.reached());
    }
}

} // namespace
} // namespace zoetra
