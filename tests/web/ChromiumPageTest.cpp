#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ChildProcess.hpp"
#include "kit/web/ChromiumPage.hpp"
#include "kit/web/RendererProcesses.hpp"
#include "kit/web/ScreenshotDecoding.hpp"
#include "kit/web/WebPageError.hpp"

#include "testing/Files.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/OutsideProbe.hpp"
#include "testing/PeerConnectionProbe.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitingCalls.hpp"
#include "testing/WaitUntil.hpp"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <sys/types.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

using test::writeFile;

// A page that imports a module through the scheme, reports "ready" with a value
// from that module, and draws a colour that depends on the time it is shown at.
const char* const pageHtml = R"(<!doctype html>
<html><head><style>html, body { margin: 0; background: transparent; }
#box { position: absolute; left: 0; top: 0; width: 960px; height: 540px; }</style></head>
<body><div id="box"></div>
<script type="module">
import { colourAt } from '/project/colour.mjs';
window.show = async (t) => {
  document.getElementById('box').style.background = colourAt(t);
  await new Promise((resolve) => requestAnimationFrame(() => resolve()));
  return { shown: t };
};
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready', from: colourAt.name });
</script></body></html>)";

const char* const colourModule = R"(export function colourAt(t) {
  return t < 1 ? 'rgb(255, 0, 0)' : 'rgb(0, 0, 255)';
})";

/// Runs the event loop until everything posted so far has been handled.
bool drainEvents()
{
    bool drained = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&drained] { drained = true; }, Qt::QueuedConnection);
    return test::waitUntil([&drained] { return drained; });
}

/// Whether the process `pid` exists, unreaped ones included.
bool exists(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

/// The timers kept on behalf of `connection`: its own, its QTimer children's,
/// and Qt's single-shot timers, which live under the event dispatcher.
qsizetype timersKeptFor(DevToolsConnection& connection)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher->registeredTimers(&connection).size() + connection.findChildren<QTimer*>().size() +
           dispatcher->children().size();
}

QCoro::Task<void> countAnswer(DevToolsConnection* browser, int* answered)
{
    co_await browser->call("Browser.getVersion");
    ++*answered;
}

class ChromiumPageTest : public ::testing::Test {
protected:
    ChromiumPageTest()
    {
        writeFile(folder.path() / "web/page.html", pageHtml);
        writeFile(folder.path() / "project/colour.mjs", colourModule);
    }

    std::unique_ptr<ChromiumPage> openPage(bool capture, bool outsideRequests = false, double scale = 1)
    {
        ChromiumPage::Options options;
        options.capture = capture;
        options.scale = scale;
        options.outsideRequests = outsideRequests;
        options.browser.extraArguments = test::localSiteReachable;
        // A dialog left open would hold a script until this limit.
        options.scriptTimeout = 30s;
        auto page = std::make_unique<ChromiumPage>(options);
        page->schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
        page->schemeHandler().projectRoot = folder.path() / "project";
        QObject::connect(page.get(), &WebPage::messageReceived, [this](const QJsonValue& body) { messages.append(body); });
        test::runTask(page->load(QUrl("zoetra://app/web/page.html")));
        EXPECT_TRUE(test::waitUntil([this] { return !messages.isEmpty(); }));
        return page;
    }

    test::TemporaryFolder folder;
    QJsonArray messages;
};

TEST_F(ChromiumPageTest, servesPageAndModuleRunsScriptsAndCapturesExactFramesWithAlpha)
{
    auto page = openPage(true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).toObject(), (QJsonObject{{"type", "ready"}, {"from", "colourAt"}}));

    // Arguments are bound as values: a text with quotes stays a text.
    const QJsonValue echoed = test::runTask(page->runScript(
        "return [typeof t, t * 2, label, nothing];", {{"t", 1.25}, {"label", "a'b\"c"}, {"nothing", QJsonValue()}}));
    EXPECT_EQ(echoed.toArray(), (QJsonArray{"number", 2.5, "a'b\"c", QJsonValue()}));

    struct Frame {
        double t;
        QColor colour;
    };
    for (const Frame& frame : {Frame{0.5, QColor(255, 0, 0)}, Frame{1.5, QColor(0, 0, 255)}, Frame{0.0, QColor(255, 0, 0)}}) {
        SCOPED_TRACE(frame.t);
        const QJsonValue shown = test::runTask(page->runScript("return await window.show(t)", {{"t", frame.t}}));
        EXPECT_EQ(shown.toObject().value("shown").toDouble(), frame.t);
        const QImage image = test::runTask(page->capture(QSize(1920, 1080)));
        ASSERT_EQ(image.size(), QSize(1920, 1080));
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(image.pixelColor(10, 10), frame.colour);
        EXPECT_EQ(image.pixelColor(950, 530), frame.colour);
        EXPECT_EQ(image.pixelColor(1500, 900).alpha(), 0) << "the page has no background of its own";

        // The browser's own PNG file holds the same frame.
        const QImage file = QImage::fromData(test::runTask(page->capturePNG(QSize(1920, 1080))), "PNG");
        ASSERT_EQ(file.size(), QSize(1920, 1080));
        EXPECT_EQ(file.pixelColor(10, 10), frame.colour);
        EXPECT_EQ(file.pixelColor(1500, 900).alpha(), 0);

        // A JPEG capture comes as RGB32, ready for an opaque movie: the same
        // colours, the transparent part black.
        const QImage jpeg = test::runTask(page->capture(QSize(1920, 1080), WebPage::ImageFormat::jpeg));
        ASSERT_EQ(jpeg.size(), QSize(1920, 1080));
        EXPECT_EQ(jpeg.format(), QImage::Format_RGB32);
        for (const QPoint at : {QPoint(10, 10), QPoint(950, 530)}) {
            EXPECT_NEAR(jpeg.pixelColor(at).red(), frame.colour.red(), 4);
            EXPECT_NEAR(jpeg.pixelColor(at).blue(), frame.colour.blue(), 4);
        }
        EXPECT_LE(qGray(jpeg.pixel(1500, 900)), 4);
    }
    const QImage smaller = QImage::fromData(test::runTask(page->capturePNG(QSize(960, 540))), "PNG");
    EXPECT_EQ(smaller.size(), QSize(960, 540)) << "a file of another size is scaled to the size asked for";
}

TEST_F(ChromiumPageTest, aScaledPageIsDrawnAtItsPixelSizeNotScaledAfterwards)
{
    struct Case {
        double scale;
        QSize pixels;
    };
    for (const Case& scaled : {Case{2.0 / 3, QSize(1280, 720)}, Case{2, QSize(3840, 2160)}}) {
        SCOPED_TRACE(scaled.scale);
        messages = {};
        auto page = openPage(true, false, scaled.scale);
        // A line 3 CSS pixels wide beside the box, whose edges fall on whole pixels at both scales.
        test::runTask(page->runScript(
            "const line = document.createElement('div');"
            "line.style.cssText = 'position: absolute; left: 1500px; top: 0; width: 3px; height: 1080px; background: rgb(0, 255, 0)';"
            "document.body.append(line);"
            "return await window.show(0.5)"));
        const QByteArray reply = test::runTask(page->screenshotReply(WebPage::ImageFormat::png));
        const QImage file = QImage::fromData(screenshotFile(reply, page->screenshotKey()), "PNG");
        ASSERT_EQ(file.size(), scaled.pixels) << "the browser's own file has the pixel size";
        const auto at = [&](double x, double y) {
            return file.pixelColor(static_cast<int>(x * scaled.scale), static_cast<int>(y * scaled.scale));
        };
        EXPECT_EQ(at(10, 10), QColor(255, 0, 0));
        EXPECT_EQ(at(950, 530), QColor(255, 0, 0)) << "the whole page is drawn, not its corner";
        EXPECT_EQ(at(1200, 900).alpha(), 0);
        // Sharp edges: drawn at this size, not a frame of another size scaled to it.
        const int left = static_cast<int>(1500 * scaled.scale);
        const int right = static_cast<int>(1503 * scaled.scale);
        EXPECT_EQ(file.pixelColor(left - 1, 500).alpha(), 0);
        EXPECT_EQ(file.pixelColor(left, 500), QColor(0, 255, 0));
        EXPECT_EQ(file.pixelColor(right - 1, 500), QColor(0, 255, 0));
        EXPECT_EQ(file.pixelColor(right, 500).alpha(), 0);
    }
}

TEST_F(ChromiumPageTest, scriptErrorsAndMessagesFromScripts)
{
    auto page = openPage(false);
    ASSERT_EQ(messages.size(), 1);

    try {
        test::runTask(page->runScript("await null; throw new TypeError('no scene ' + id)", {{"id", "intro"}}));
        FAIL() << "the rejection was lost";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.description(), "TypeError: no scene intro");
    }
    EXPECT_THROW(test::runTask(page->runScript("return Promise.reject('plain text')")), ScriptError);

    test::runTask(page->runScript("window.webkit.messageHandlers.zoetra.postMessage({ type: 'error', message: m }); "
                                "window.webkit.messageHandlers.zoetra.postMessage(() => 1);",
                                {{"m", "boom"}}));
    EXPECT_TRUE(test::waitUntil([this] { return messages.size() >= 2; }));
    ASSERT_EQ(messages.size(), 2) << "a body JSON cannot carry is dropped";
    EXPECT_EQ(messages.at(1).toObject().value("message").toString(), "boom");

    // A missing page is a 404 page, not a hang.
    test::runTask(page->load(QUrl("zoetra://app/web/missing.html")));
    EXPECT_EQ(test::runTask(page->runScript("return 6 * 7")).toInt(), 42);
}

QCoro::Task<void> keepResult(ChromiumPage* page, QString script, QString* result)
{
    *result = (co_await page->runScript(std::move(script))).toString();
}

TEST_F(ChromiumPageTest, repliesOfMegabytesAndOfBytesArriveWholeAndInTurn)
{
    // Replies far larger than the pipe, mixed with small ones sent meanwhile.
    auto page = openPage(false);
    const std::vector<std::pair<char, int>> replies{{'a', 3'000'000}, {'b', 3}, {'c', 1'500'000}, {'d', 0}, {'e', 70'000}};
    std::vector<QString> results(replies.size());
    std::vector<QCoro::Task<void>> running;
    for (std::size_t i = 0; i < replies.size(); ++i)
        running.push_back(keepResult(page.get(),
                                     QStringLiteral("return '%1'.repeat(%2)").arg(replies[i].first).arg(replies[i].second),
                                     &results[i]));
    ASSERT_TRUE(test::waitUntil(
        [&] { return std::all_of(running.begin(), running.end(), [](const auto& task) { return task.isReady(); }); }, 60s));
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(results[i], QString(replies[i].second, QLatin1Char(replies[i].first))) << "reply " << i;
}

TEST_F(ChromiumPageTest, aContainedPageReachesNothingOutsideTheSchemeUnlessItMayGoOutside)
{
    struct Case {
        bool outsideRequests;
        bool capture;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.outsideRequests ? "may go outside" : c.capture ? "contained, capturing" : "contained");
        test::FixtureSite site;
        site.page("/frame", "<script>parent.outsideFrameRan = true</script>");
        auto page = openPage(c.capture, c.outsideRequests);
        const QJsonValue inlineFrameRan =
            test::runTask(page->runScript(test::outsideProbe, {{"site", QString::fromStdString(site.address())}}));
        if (c.outsideRequests) {
            // The probe's attempts do reach a site when nothing stops them.
            EXPECT_GE(site.requests.size(), 4u);
            EXPECT_EQ(inlineFrameRan, true);
        } else {
            std::vector<std::string> reached;
            for (const HTTPRequest& request : site.requests)
                reached.push_back(request.path);
            EXPECT_EQ(reached, std::vector<std::string>{});
        }
        // The page's own files are still served.
        EXPECT_EQ(test::runTask(page->runScript("return (await import('/project/colour.mjs')).colourAt(2)")), "rgb(0, 0, 255)");
        messages = {};
    }
}

// WebRTC talks UDP past every request filter: to a STUN server it names, a
// page would send its addresses out of the renderer, the thumbnails or the
// website reader. Over TCP, to a TURN server, it would reach anything from a
// page that runs project code; the website reader's page runs none.
TEST_F(ChromiumPageTest, noPageSendsWebRtcTrafficOverUdpAndNoContainedPageOverTcp)
{
    struct Case {
        const char* name;
        bool capture;
        bool outsideRequests;
    };
    for (const Case c : {Case{"contained", false, false}, Case{"capturing", true, false}, Case{"website reader", false, true}}) {
        SCOPED_TRACE(c.name);
        test::StunTrap stun;
        test::TurnTrap turn;
        auto page = openPage(c.capture, c.outsideRequests);
        EXPECT_TRUE(test::runTask(page->runScript(test::peerConnectionProbe, {{"server", stun.server()}})).toBool());
        EXPECT_FALSE(stun.reached());
        test::runTask(page->runScript(test::peerConnectionProbe, {{"server", turn.server()}}));
        if (!c.outsideRequests) {
            EXPECT_FALSE(turn.reached());
        }
        messages = {};
    }
}

TEST_F(ChromiumPageTest, javaScriptDialogsAreDismissedAtOnce)
{
    for (const bool capture : {false, true}) {
        SCOPED_TRACE(capture);
        auto page = openPage(capture);
        const QJsonValue answers = test::runTask(page->runScript(
            "alert('one'); const confirmed = confirm('two'); const typed = prompt('three', 'default');"
            "await new Promise((done) => requestAnimationFrame(() => done()));"
            "alert('four'); return [confirmed, typed];"));
        EXPECT_EQ(answers.toArray(), (QJsonArray{false, QJsonValue()}));
        messages = {};
    }
}

QCoro::Task<void> scriptRun(ChromiumPage* page, QString body)
{
    co_await page->runScript(std::move(body));
}

/// The children of this process (the browsers of its pages).
std::vector<std::int64_t> childProcesses()
{
    std::vector<std::int64_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = test::readFile(entry.path() / "stat");
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        std::string state;
        std::int64_t parent = 0;
        if (fields >> state >> parent && parent == ::getpid())
            children.push_back(std::stoll(entry.path().filename().string()));
    }
    return children;
}

/// Crashes the page's renderer while a script of it waits.
QCoro::Task<void> crashWhileAScriptWaits(ChromiumPage* page)
{
    QCoro::Task<QJsonValue> waiting = page->runScript("await new Promise(() => {})");
    for (const std::int64_t browser : childProcesses())
        for (const std::int64_t renderer : rendererProcesses::under(browser))
            ::kill(static_cast<pid_t>(renderer), SIGSEGV);
    co_await std::move(waiting);
}

// A page that runs a project's code is ended when its code never returns, when
// it claims memory without end (typed arrays never written to hold no RAM) or
// when its renderer crashes: the operation under way fails at once with the
// reason, and so does the next one.
TEST_F(ChromiumPageTest, aPageOfProjectCodeEndsWhenItsCodeNeverReturnsClaimsAllMemoryOrCrashes)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(ChromiumPage&)> run;
        RendererStop reason;
    };
    const auto script = [](QString body) {
        return [body](ChromiumPage& page) { return scriptRun(&page, body); };
    };
    const Case cases[] = {
        {"never returns", script("while (true) {}"), RendererStop::notAnswering},
        {"claims memory without end", script("const keep = []; for (;;) keep.push(new Float64Array(1 << 24));"),
         RendererStop::outOfMemory},
        {"crashes", [](ChromiumPage& page) { return crashWhileAScriptWaits(&page); }, RendererStop::crashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChromiumPage::Options options;
        options.signsOfLife = true;
        options.renderers.answerLimit = 2s;
        // Claimed memory grows by gigabytes a second until V8 refuses on its
        // own: the watch looks often, with a cap well below where V8 gives up.
        options.renderers.claimedBytes = std::int64_t(3) << 30;
        options.renderers.interval = 50ms;
        options.scriptTimeout = 30s;
        ChromiumPage page(options);
        page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
        page.schemeHandler().projectRoot = folder.path() / "project";
        test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
        std::vector<RendererStop> stops;
        QObject::connect(&page, &WebPage::rendererStopped, [&stops](RendererStop reason) { stops.push_back(reason); });

        QElapsedTimer clock;
        clock.start();
        try {
            test::runTask(c.run(page));
            ADD_FAILURE() << "the page went on";
        } catch (const PageStopped& stop) {
            EXPECT_EQ(stop.reason(), c.reason);
        }
        std::cout << c.name << ": ended after " << clock.elapsed() << " ms\n";
        EXPECT_EQ(stops, std::vector{c.reason});
        EXPECT_THROW(test::runTask(page.runScript("return 1")), PageStopped);
    }
}

// A page that runs a project's code is watched while it loads, runs scripts
// and draws, and not once it has settled: its renderers are neither looked
// for nor read nor asked anything at rest.
TEST_F(ChromiumPageTest, aPageOfProjectCodeAtRestIsNotWatchedUntilItWorksAgain)
{
    const auto timers = std::make_shared<test::WaitingCalls>();
    ChromiumPage::Options options;
    options.capture = true;
    options.signsOfLife = true;
    options.renderers.interval = 20ms;
    options.renderers.settleTime = 100ms;
    options.timers = timers;
    ChromiumPage page(options);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
    page.schemeHandler().projectRoot = folder.path() / "project";
    QObject::connect(&page, &WebPage::messageReceived, [this](const QJsonValue& body) { messages.append(body); });
    test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
    EXPECT_EQ(timers->waiting(), 1) << "watched while it loads";
    ASSERT_TRUE(test::waitUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(test::runTask(page.runScript("return (await window.show(0.5)).shown")).toDouble(), 0.5);
    test::runTask(page.capture(QSize(960, 540)));
    EXPECT_TRUE(test::waitUntil([&] { return timers->waiting() == 0; }, 10s)) << "at rest once settled";

    QCoro::Task<QJsonValue> running = page.runScript("return 1");
    EXPECT_EQ(timers->waiting(), 1) << "a script wakes the watch";
    test::runTask(std::move(running));
    EXPECT_TRUE(test::waitUntil([&] { return timers->waiting() == 0; }, 10s));
}

TEST_F(ChromiumPageTest, closingAPageIsNoCrash)
{
    auto page = openPage(false);
    int crashes = 0;
    QObject::connect(page.get(), &WebPage::crashed, [&crashes] { ++crashes; });
    page.reset(); // its browser stops with it
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(crashes, 0);
}

/// A page on a stand-in browser that never answers and notes its process id;
/// `ignoresSigterm` makes it ignore SIGTERM, else it ends on it like the real one.
class StandInBrowser {
public:
    explicit StandInBrowser(bool ignoresSigterm)
    {
        const auto browser = folder_.path() / "browser";
        const auto pidFile = folder_.path() / "pid";
        writeFile(browser, std::string("#!/bin/sh\n") + (ignoresSigterm ? "trap '' TERM\n" : "") + "echo $$ > '" +
                               pidFile.string() + "'\nexec sleep 600\n");
        std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
        ChromiumPage::Options options;
        options.browser.executable = browser;
        page = std::make_unique<ChromiumPage>(options);
        test::waitUntil([&] {
            pid = QByteArray::fromStdString(test::readFile(pidFile)).trimmed().toInt();
            return pid > 0;
        });
    }

    std::unique_ptr<ChromiumPage> page;
    pid_t pid = 0;

private:
    test::TemporaryFolder folder_;
};

TEST(ChromiumPageClosingTest, closingReturnsAtOnceAndABrowserIgnoringSigtermIsGoneWithinItsGrace)
{
    StandInBrowser stubborn(true);
    ASSERT_GT(stubborn.pid, 0);
    const pid_t pid = stubborn.pid;

    stubborn.page.reset();
    EXPECT_TRUE(exists(pid)) << "closing the page waited for its browser to end";
    EXPECT_TRUE(test::waitUntil([pid] { return !exists(pid); }, ChildProcess::defaultTerminationGrace + 10s))
        << "the browser outlived its grace, or was left unreaped";
}

TEST(ChromiumPageClosingTest, aPageClosedAfterTheEventLoopQuitLeavesNoBrowserBehind)
{
    StandInBrowser browser(false);
    ASSERT_GT(browser.pid, 0);

    // The application's main loop ends, and its windows go after it.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    browser.page.reset();
    // No event is handled from here on, as at the application's end.
    for (int tries = 0; tries < 1000 && exists(browser.pid); ++tries)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(exists(browser.pid)) << "the browser was left unreaped";
}

TEST(DevToolsConnectionTest, aStoppedOrHungBrowserFailsItsCallsWithAClearError)
{
    test::TemporaryFolder folder;
    const auto hanging = folder.path() / "hanging-browser";
    writeFile(hanging, "#!/bin/sh\nexec sleep 600\n");
    std::filesystem::permissions(hanging, std::filesystem::perms::owner_all);

    DevToolsConnection::Options options;
    options.executable = hanging;
    options.commandTimeout = 300ms;
    DevToolsConnection hung(options);
    try {
        test::runTask(hung.call("Browser.getVersion"));
        FAIL() << "a hung browser answered";
    } catch (const WebPageError& error) {
        EXPECT_EQ(error.description(), "The browser did not answer in time (Browser.getVersion)");
    }
    EXPECT_FALSE(hung.isRunning());

    options.executable = "/bin/true";
    options.commandTimeout = 10s;
    DevToolsConnection stopped(options);
    try {
        test::runTask(stopped.call("Browser.getVersion"));
        FAIL() << "a stopped browser answered";
    } catch (const WebPageError& error) {
        EXPECT_EQ(error.description(), "The browser stopped unexpectedly");
    }

    options.executable = folder.path() / "no-such-browser";
    EXPECT_THROW(DevToolsConnection{options}, WebPageError);
}

TEST(DevToolsConnectionTest, answeredCallsLeaveNoTimerBehind)
{
    DevToolsConnection browser(DevToolsConnection::Options{});
    const qsizetype timersBefore = timersKeptFor(browser);
    constexpr int calls = 10000;
    int answered = 0;
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < calls; ++i)
        running.push_back(countAnswer(&browser, &answered));
    ASSERT_TRUE(test::waitUntil([&answered] { return answered == calls; }, 120s)) << answered << " answers";
    EXPECT_EQ(timersKeptFor(browser), timersBefore);
}

/// Whether the process `pid` has `library` mapped, and how many of its
/// mappings are marked for transparent huge pages.
struct MappedHugePages {
    bool libraryMapped = false;
    int markedMappings = 0;
};

MappedHugePages mappedHugePages(pid_t pid, const std::filesystem::path& library)
{
    MappedHugePages found;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    for (std::string line; std::getline(smaps, line);) {
        found.libraryMapped = found.libraryMapped || line.ends_with(library.string());
        if (line.starts_with("VmFlags:") && (line + ' ').find(" hg ") != std::string::npos)
            ++found.markedMappings;
    }
    return found;
}

TEST(DevToolsConnectionTest, theBrowserMarksItsLargeMappingsForHugePagesUnlessToldNot)
{
    const std::filesystem::path library = ZoetraResources::browserHugePages();
    ASSERT_TRUE(std::filesystem::is_regular_file(library)) << library;
    test::TemporaryFolder folder;
    const auto browser = folder.path() / "browser";
    const auto pidFile = folder.path() / "pid";
    const auto preloadFile = folder.path() / "preload";
    writeFile(browser, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nprintf %s \"$LD_PRELOAD\" > '" +
                           preloadFile.string() + "'\nexec /usr/lib/chromium/chromium-headless-shell \"$@\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // A library the application itself was started with stays preloaded.
    const std::string applicationPreload = "/lib/x86_64-linux-gnu/libm.so.6";
    const char* const before = std::getenv("LD_PRELOAD");
    const std::optional<std::string> savedPreload = before ? std::optional<std::string>(before) : std::nullopt;
    ASSERT_EQ(::setenv("LD_PRELOAD", applicationPreload.c_str(), 1), 0);
    const auto restorePreload = qScopeGuard([&savedPreload] {
        if (savedPreload)
            ::setenv("LD_PRELOAD", savedPreload->c_str(), 1);
        else
            ::unsetenv("LD_PRELOAD");
    });
    struct Case {
        bool hugePages;
        std::string preload;
    };
    for (const Case& expected : {Case{true, library.string() + ':' + applicationPreload}, Case{false, applicationPreload}}) {
        DevToolsConnection::Options options;
        options.executable = browser;
        options.hugePages = expected.hugePages;
        DevToolsConnection connection(options);
        test::runTask(connection.call("Browser.getVersion"));
        EXPECT_EQ(test::readFile(preloadFile), expected.preload) << expected.hugePages;
        const pid_t pid = QByteArray::fromStdString(test::readFile(pidFile)).trimmed().toInt();
        const MappedHugePages mapped = mappedHugePages(pid, library);
        EXPECT_EQ(mapped.libraryMapped, expected.hugePages);
        EXPECT_EQ(mapped.markedMappings > 0, expected.hugePages) << mapped.markedMappings << " marked mappings";
    }
}

TEST(DevToolsConnectionTest, talksToTheRealBrowser)
{
    DevToolsConnection browser(DevToolsConnection::Options{});
    const QJsonObject version = test::runTask(browser.call("Browser.getVersion"));
    EXPECT_TRUE(version.value("product").toString().contains("Chrome")) << version.value("product").toString().toStdString();
    try {
        test::runTask(browser.call("No.suchMethod"));
        FAIL();
    } catch (const WebPageError& error) {
        EXPECT_EQ(error.description(), "No.suchMethod failed: 'No.suchMethod' wasn't found");
    }
}

TEST(DevToolsConnectionTest, aRawReplyComesAsTheBrowserSentItAndAnErrorStillFailsTheCall)
{
    DevToolsConnection browser(DevToolsConnection::Options{});
    const QJsonObject target = test::runTask(browser.call("Target.createTarget", {{"url", "about:blank"}}));
    const QString session = test::runTask(browser.call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}))
                                .value("sessionId")
                                .toString();
    for (const int length : {3, 200'000}) {
        const QJsonObject expression{{"expression", QString("'x'.repeat(%1)").arg(length)}, {"returnByValue", true}};
        const QByteArray reply = test::runTask(browser.callForRawReply("Runtime.evaluate", expression, session));
        const QJsonObject message = QJsonDocument::fromJson(reply).object();
        EXPECT_TRUE(message.contains("id")) << length;
        EXPECT_EQ(message["result"]["result"]["value"].toString(), QString(length, 'x')) << length;
    }
    try {
        test::runTask(browser.callForRawReply("No.suchMethod", {}));
        FAIL();
    } catch (const WebPageError& error) {
        EXPECT_EQ(error.description(), "No.suchMethod failed: 'No.suchMethod' wasn't found");
    }
}

} // namespace
} // namespace zoetra
