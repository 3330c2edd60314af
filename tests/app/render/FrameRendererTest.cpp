#include "app/render/FrameRenderer.hpp"
#include "app/render/RenderError.hpp"
#include "kit/web/WebPageError.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/FakeWebPage.hpp"
#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <span>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using test::FakeWebPage;
using test::runTask;

using test::writeFile;

/// A two-scene project: "intro" (2 s, 1080 × 1920 portrait) and "outro", with a
/// whole-video layer.
Project fixtureProject(const std::filesystem::path& root, int width = 1080, int height = 1920)
{
    writeFile(root / "timeline.json", R"({"version":1,"name":"Fixture","fps":30,"width":)" + std::to_string(width) +
                                          R"(,"height":)" + std::to_string(height) + R"(,
"scenes":["intro","outro"],"audio":[],
"layers":[{"id":"logo","type":"Text","props":{"text":"R"}}],
"transitions":{"intro":{"type":"crossfade","dur":{"ms":500}}}})");
    writeFile(root / "scenes/intro/scene.json", R"({"id":"intro","duration":{"ms":2000},
"layers":[{"id":"title","type":"Text","props":{"text":"Hi"}}]})");
    writeFile(root / "scenes/outro/scene.json", R"({"id":"outro","duration":{"ms":1000},"layers":[]})");
    return Project::load(root);
}

std::string errorOf(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
    } catch (const Error& error) {
        return error.description();
    }
    return "(no error)";
}

QCoro::Task<void> prepareAndMark(FrameRenderer* renderer, Project project, bool* done)
{
    co_await renderer->prepare(project);
    *done = true;
}

/// Runs `task`, noting the error it ends with.
QCoro::Task<void> noting(QCoro::Task<void> task, std::string* error)
{
    try {
        co_await std::move(task);
    } catch (const Error& failure) {
        *error = failure.description();
    }
}

/// A page whose navigation ends only when the test settles `navigation`.
class NavigatingPage : public FakeWebPage {
public:
    Completion<Done> navigation;

    QCoro::Task<void> load(QUrl url) override
    {
        loads.push_back(url);
        const Completion<Done> settled = navigation;
        co_await settled; // touches nothing of the page afterwards: it may be gone
    }
};

/// Runs the event loop until everything posted so far has been handled.
bool drainEvents()
{
    bool drained = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&drained] { drained = true; }, Qt::QueuedConnection);
    return test::waitUntil([&drained] { return drained; });
}

class FrameRendererTest : public ::testing::Test {
protected:
    FrameRenderer makeRenderer(int width, int height, double scale, FrameRenderer::SceneBuild build = {})
    {
        return FrameRenderer(
            width, height, scale,
            [this](QSize viewport, double pageScale) {
                ++pagesMade;
                viewports.push_back({viewport, pageScale});
                auto made = std::make_unique<FakeWebPage>();
                made->readyAfterLoad = pagesPostReady;
                page = made.get();
                page->onScript = [this](const FakeWebPage::Call& call) { return onScript ? onScript(call) : QJsonValue(); };
                return made;
            },
            std::move(build));
    }

    test::TemporaryFolder folder;
    Project project = fixtureProject(folder.path());
    FakeWebPage* page = nullptr;
    int pagesMade = 0;
    bool pagesPostReady = true;
    std::vector<std::pair<QSize, double>> viewports;
    std::function<QJsonValue(const FakeWebPage::Call&)> onScript;
};

TEST_F(FrameRendererTest, loadsASceneWithItsTimingAndCapturesAtScaledPixelSize)
{
    auto renderer = makeRenderer(1080, 1920, 2);
    runTask(renderer.load(project, "intro", false));
    ASSERT_EQ(pagesMade, 1);
    EXPECT_EQ(viewports.front(), std::make_pair(QSize(1080, 1920), 2.0));
    EXPECT_EQ(page->loads, std::vector<QUrl>{QUrl("zoetra://app/web/player.html")});
    EXPECT_EQ(page->schemeHandler().projectRoot, project.root);
    ASSERT_EQ(page->scripts(), (std::vector<QString>{"document.body.dataset.capture = '1'",
                                                     "await window.__zoetra.load(module, JSON.parse(timing))"}));
    const auto load = page->calls[1];
    EXPECT_TRUE(QRegularExpression("^/build/intro\\.mjs\\?v=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(load.argument("module").toString())
                    .hasMatch())
        << load.argument("module").toString().toStdString();
    const QJsonObject timing = QJsonDocument::fromJson(load.argument("timing").toString().toUtf8()).object();
    EXPECT_EQ(timing.value("sceneId").toString(), "intro");
    EXPECT_EQ(timing.value("duration").toDouble(), 2);
    EXPECT_FALSE(timing.contains("transitionIn"));
    QStringList layerIds;
    for (const auto& layer : timing.value("layers").toArray())
        layerIds << layer.toObject().value("id").toString();
    EXPECT_EQ(layerIds, (QStringList{"title", "logo"})) << "a scene's timing includes the whole-video layers";

    const QImage frame = runTask(renderer.capture(0.5));
    EXPECT_EQ(frame.size(), QSize(2160, 3840));
    EXPECT_EQ(page->calls.back().script, "return await window.__zoetra.seekAndCompare(t)");
    EXPECT_EQ(page->calls.back().argument("t").toDouble(), 0.5);

    // A second load gets a fresh module address and does not reload the page.
    runTask(renderer.load(project, "intro", false));
    EXPECT_NE(page->calls.back().argument("module"), load.argument("module"));
    EXPECT_EQ(page->loads.size(), 1u);
    EXPECT_EQ(pagesMade, 1);
}

TEST_F(FrameRendererTest, aLoadOfTheSceneThePageShowsKeepsItUntilItsModuleTimingOrHealthChange)
{
    const std::filesystem::path module = project.root / ".zoetra/build/intro.mjs";
    Project longer = project;
    longer.scenes.front().duration = TimeSpan::ms(3000);
    struct Case {
        const char* name;
        std::function<void(FrameRenderer&)> between;
        int sceneLoads;
    };
    const Case cases[] = {
        {"nothing changed", [](FrameRenderer&) {}, 1},
        {"a new build of the module", [&](FrameRenderer&) { writeFile(module, "export const built = 2;\n"); }, 2},
        {"other timing in between", [&](FrameRenderer& renderer) { runTask(renderer.load(longer, "intro", false)); }, 3},
        {"another scene in between",
         [&](FrameRenderer& renderer) {
             writeFile(project.root / ".zoetra/build/outro.mjs", "export {};\n");
             runTask(renderer.load(project, "outro", false));
         },
         3},
        {"the whole video in between",
         [&](FrameRenderer& renderer) { runTask(renderer.loadVideo(project, project.resolver().resolveVideo(project.scenes))); },
         2},
        {"an error from the page",
         [&](FrameRenderer&) {
             page->post(QJsonObject{{"type", "error"}, {"message", "late"}});
             ASSERT_TRUE(drainEvents());
         },
         2},
    };
    for (const Case& c : cases) {
        writeFile(module, "export const built = 1;\n");
        auto renderer = makeRenderer(1080, 1920, 1);
        runTask(renderer.load(project, "intro", false));
        c.between(renderer);
        runTask(renderer.load(project, "intro", false));
        const std::vector<QString> scripts = page->scripts();
        EXPECT_EQ(std::count(scripts.begin(), scripts.end(), PlayerScripts::loadScene), c.sceneLoads) << c.name;
        EXPECT_NO_THROW(runTask(renderer.capture(1))) << c.name;
    }
}

TEST_F(FrameRendererTest, failuresCarryTheirTexts)
{
    auto renderer = makeRenderer(1080, 1920, 1, [](Project, std::string) -> QCoro::Task<std::vector<std::string>> {
        co_return std::vector<std::string>{"a", "b"};
    });
    EXPECT_EQ(errorOf([&]() -> QCoro::Task<void> { co_await renderer.capture(0); }()), "No scene \"(none loaded)\" in timeline.json");
    EXPECT_EQ(errorOf(renderer.load(project, "missing", false)), "No scene \"missing\" in timeline.json");
    EXPECT_EQ(pagesMade, 0) << "an unknown scene fails before the page is requested";
    EXPECT_EQ(errorOf(renderer.load(project, "intro", true)), "Build failed:\na\nb");

    onScript = [this](const FakeWebPage::Call& call) {
        if (call.script.contains("load("))
            emit page->messageReceived(QJsonObject{{"type", "error"}, {"message", "m"}, {"stack", "s"}});
        return QJsonValue();
    };
    EXPECT_EQ(errorOf(renderer.load(project, "intro", false)), "Runtime error:\nm\ns");
    EXPECT_EQ(errorOf([&]() -> QCoro::Task<void> { co_await renderer.capture(0); }()), "No scene \"(none loaded)\" in timeline.json")
        << "a failed load leaves nothing loaded";

    onScript = [](const FakeWebPage::Call& call) {
        if (call.script.contains("seekAnd"))
            throw ScriptError("TypeError: seek failed");
        return QJsonValue();
    };
    runTask(renderer.load(project, "intro", false));
    EXPECT_EQ(errorOf([&]() -> QCoro::Task<void> { co_await renderer.capture(0); }()), "TypeError: seek failed");
}

TEST_F(FrameRendererTest, delayRenderHoldsAndErrorsBetweenOperations)
{
    auto renderer = makeRenderer(1080, 1920, 1);
    runTask(renderer.load(project, "intro", false));
    struct Case {
        QJsonValue result;
        std::string error;
    };
    const std::string timedOut = "Runtime error:\nTimed out waiting for delayRender: font, image";
    // Without repeats the page answers seekAndWait with the labels alone; with
    // them, seekAndCompare with the labels under "pending".
    const Case waitCases[] = {
        {QJsonArray{"font", "image"}, timedOut},
        {QJsonArray{}, ""},
        {QJsonValue(), ""},
        {QJsonArray{"font", 3}, ""},
        {QJsonValue("font"), ""},
    };
    const Case compareCases[] = {
        {QJsonObject{{"pending", QJsonArray{"font", "image"}}, {"changed", true}}, timedOut},
        {QJsonObject{{"pending", QJsonArray{"font", "image"}}, {"changed", false}}, timedOut},
        {QJsonObject{{"pending", QJsonArray{}}, {"changed", true}}, ""},
        {QJsonArray{"font", "image"}, ""},
        {QJsonValue(), ""},
    };
    for (const bool repeats : {false, true}) {
        renderer.repeatStillFrames = repeats;
        for (const Case& c : repeats ? std::span<const Case>(compareCases) : std::span<const Case>(waitCases)) {
            onScript = [&](const FakeWebPage::Call&) { return c.result; };
            std::string error;
            try {
                runTask(renderer.capture(1));
            } catch (const Error& failure) {
                error = failure.description();
            }
            EXPECT_EQ(error, c.error);
        }
    }
    onScript = {};

    // An error posted between captures is dropped by the next capture.
    bool posted = false;
    QObject::connect(page, &WebPage::messageReceived, [&posted] { posted = true; });
    page->post(QJsonObject{{"type", "error"}, {"message", "late"}});
    ASSERT_TRUE(test::waitUntil([&posted] { return posted; }));
    EXPECT_NO_THROW(runTask(renderer.capture(1)));

    for (double t : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        runTask(renderer.capture(t));
        EXPECT_EQ(page->calls.back().argument("t").toDouble(), 0.0);
    }
}

TEST_F(FrameRendererTest, aFrameThePageCallsUnchangedRepeatsTheLastCaptureOfTheSameFormatSizeAndLoad)
{
    auto renderer = makeRenderer(1080, 1920, 0.1);
    runTask(renderer.load(project, "intro", false));
    bool changed = true;
    onScript = [&changed](const FakeWebPage::Call& call) -> QJsonValue {
        if (call.script != PlayerScripts::seekAndCompare)
            return {};
        return QJsonObject{{"pending", QJsonArray{}}, {"changed", changed}};
    };
    using Format = WebPage::ImageFormat;
    // Each step: what the page answers, the capture asked for, and whether the
    // page is asked for a screenshot; the page paints each one a new colour.
    struct Step {
        const char* what;
        bool changed;
        Format format;
        bool reload;
        bool screenshot;
    };
    const Step steps[] = {
        {"the first frame", true, Format::jpeg, false, true},
        {"a still frame", false, Format::jpeg, false, false},
        {"another still frame", false, Format::jpeg, false, false},
        {"a frame that may differ", true, Format::jpeg, false, true},
        {"a still frame in another format", false, Format::png, false, true},
        {"a still frame in that format", false, Format::png, false, false},
        {"a still frame after a new load", false, Format::png, true, true},
    };
    QImage previous;
    int colour = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.reload)
            runTask(renderer.load(project, "intro", false));
        changed = step.changed;
        page->fill = QColor::fromHsv(colour++ * 40, 255, 255);
        const std::size_t screenshots = page->captures.size();
        const QImage frame = runTask(renderer.capture(0.5, step.format));
        EXPECT_EQ(page->captures.size() - screenshots, step.screenshot ? 1u : 0u);
        EXPECT_EQ(page->calls.back().script, PlayerScripts::seekAndCompare) << "the page is always sought";
        if (step.screenshot) {
            EXPECT_EQ(frame.pixel(0, 0), page->fill.rgba());
        } else
            EXPECT_EQ(frame, previous);
        previous = frame;
    }

    // Without repeats, every frame is a screenshot and the page is not asked.
    renderer.repeatStillFrames = false;
    changed = false;
    const std::size_t screenshots = page->captures.size();
    runTask(renderer.capture(0.5, Format::png));
    runTask(renderer.capture(0.5, Format::png));
    EXPECT_EQ(page->captures.size() - screenshots, 2u);
    EXPECT_EQ(page->calls.back().script, PlayerScripts::seekAndWait);
}

TEST_F(FrameRendererTest, wholeVideoEntriesPayloadAndFirstSceneSize)
{
    auto renderer = makeRenderer(1080, 1920, 0.5);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    runTask(renderer.loadVideo(project, video));
    const auto& call = page->calls.back();
    EXPECT_EQ(call.script, "await window.__zoetra.loadVideo(entries.map(e => ({ ...e, timing: JSON.parse(e.timing) })), "
                           "JSON.parse(payload))");
    const QJsonArray entries = call.argument("entries").toArray();
    ASSERT_EQ(entries.size(), 2);
    for (const auto& entry : entries) {
        const QJsonObject object = entry.toObject();
        EXPECT_EQ(object.keys(), (QStringList{"module", "start", "timing", "transitionIn"}));
        const QJsonObject timing = QJsonDocument::fromJson(object.value("timing").toString().toUtf8()).object();
        for (const auto& layer : timing.value("layers").toArray())
            EXPECT_FALSE(layer.toObject().value("global").toBool()) << "whole-video layers travel in the payload";
    }
    EXPECT_TRUE(entries.at(0).toObject().value("transitionIn").isNull());
    EXPECT_EQ(entries.at(1).toObject().value("transitionIn").toObject(),
              (QJsonObject{{"type", "crossfade"}, {"duration", 0.5}}));
    EXPECT_EQ(entries.at(1).toObject().value("start").toDouble(), 1.5);
    const QJsonObject payload = QJsonDocument::fromJson(call.argument("payload").toString().toUtf8()).object();
    EXPECT_EQ(payload.value("width").toInt(), 1080);
    EXPECT_EQ(payload.value("height").toInt(), 1920);
    EXPECT_EQ(payload.value("fps").toDouble(), 30);
    ASSERT_EQ(payload.value("layers").toArray().size(), 1);
    EXPECT_EQ(payload.value("layers").toArray().at(0).toObject().value("id").toString(), "logo");

    EXPECT_EQ(runTask(renderer.capture(0.25)).size(), QSize(540, 960));

    runTask(renderer.loadVideo(project, ResolvedVideo{}));
    EXPECT_EQ(errorOf([&]() -> QCoro::Task<void> { co_await renderer.capture(0); }()), "No scene \"(none loaded)\" in timeline.json");
}

TEST(FrameRendererPixels, roundsHalfAwayFromZero)
{
    EXPECT_EQ(FrameRenderer::pixelSize(1080, 1920, 2), QSize(2160, 3840));
    EXPECT_EQ(FrameRenderer::pixelSize(1081, 1920, 0.5), QSize(541, 960));
    EXPECT_EQ(FrameRenderer::pixelSize(1920, 1080, 1), QSize(1920, 1080));
}

TEST_F(FrameRendererTest, preparingTwiceRequestsThePageOnceAndFollowsTheProject)
{
    auto renderer = makeRenderer(1080, 1920, 1);
    bool firstDone = false;
    bool secondDone = false;
    auto first = prepareAndMark(&renderer, project, &firstDone);
    auto second = prepareAndMark(&renderer, project, &secondDone);
    EXPECT_TRUE(test::waitUntil([&] { return firstDone && secondDone; }));
    EXPECT_EQ(page->loads.size(), 1u);
    EXPECT_EQ(page->scripts(), std::vector<QString>{"document.body.dataset.capture = '1'"});
    // A reused renderer serves the next project's files at once.
    test::TemporaryFolder other;
    runTask(renderer.prepare(fixtureProject(other.path())));
    EXPECT_EQ(page->schemeHandler().projectRoot, other.path());
    EXPECT_EQ(page->loads.size(), 1u);
}

TEST_F(FrameRendererTest, aPageThatNeverStartsOrWhoseBrowserStopsFailsItsWaiters)
{
    pagesPostReady = false;
    auto silent = makeRenderer(1080, 1920, 1);
    silent.readyTimeout = 50ms;
    EXPECT_EQ(errorOf(silent.prepare(project)), "The player page did not start in time");

    auto crashing = makeRenderer(1080, 1920, 1);
    std::string error;
    auto waiting = noting(crashing.load(project, "intro", false), &error);
    ASSERT_TRUE(test::waitUntil([this] { return page != nullptr && !page->loads.empty(); }));
    page->crash();
    EXPECT_TRUE(test::waitUntil([&error] { return !error.empty(); }));
    EXPECT_EQ(error, "The browser stopped unexpectedly");

    // The next operation starts a fresh page.
    pagesPostReady = true;
    const int before = pagesMade;
    runTask(crashing.load(project, "intro", false));
    EXPECT_EQ(pagesMade, before + 1);
}

TEST(FrameRendererLifetime, aRendererDestroyedWhileItsPageNavigatesTouchesNothingOfItAfterwards)
{
    test::TemporaryFolder folder;
    const Project project = fixtureProject(folder.path());
    for (const bool navigationFails : {true, false}) {
        SCOPED_TRACE(navigationFails);
        const Completion<Done> navigation;
        auto renderer = std::make_unique<FrameRenderer>(1080, 1920, 1, [navigation](QSize, double) {
            auto page = std::make_unique<NavigatingPage>();
            page->navigation = navigation;
            return page;
        });
        std::string error;
        auto loading = noting(renderer->load(project, "intro", false), &error);

        renderer.reset();
        if (navigationFails)
            navigation.fail(std::make_exception_ptr(WebPageError::navigation("zoetra://app/player.html", "gone")));
        else
            navigation.resolve(Done{});
        ASSERT_TRUE(drainEvents()); // the navigation's end has reached the renderer's coroutine
        EXPECT_TRUE(test::waitUntil([&error] { return !error.empty(); }));
        EXPECT_EQ(error, "The browser stopped unexpectedly");
    }
}

} // namespace
} // namespace zoetra
