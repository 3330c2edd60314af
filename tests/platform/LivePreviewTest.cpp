// The live preview as the program runs it: the coordinator on a Qt WebEngine
// page showing the real player page and a scene bundled by the scene builder.
#include "app/platform/WebEnginePage.hpp"
#include "app/preview/PreviewCoordinator.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/Files.hpp"
#include "testing/SceneBundle.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WebEngineSetup.hpp"

#include <QJsonObject>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// The frame is red for the first second of the layer's time and blue after it.
const char* const sceneSource = R"TSX(
import { defineLayer, useLayer } from "@zoetra/runtime";

export const Colour = defineLayer({
  fill: true,
  component: () => {
    const { time } = useLayer();
    return <div style={{ position: "absolute", left: 0, top: 0, width: 320, height: 180,
                         background: time < 1 ? "#ff0000" : "#0000ff" }} />;
  },
});

export const Broken = defineLayer({
  component: () => { throw new Error("the layer broke"); },
});
)TSX";

ResolvedScene colours(const std::string& layerType, const std::string& sceneId = "colours")
{
    ResolvedScene scene;
    scene.sceneId = sceneId;
    scene.duration = 4;
    scene.fps = 30;
    scene.width = 320;
    scene.height = 180;
    scene.background = "#000000";
    ResolvedScene::Layer layer;
    layer.id = "paint";
    layer.name = "Paint";
    layer.type = layerType;
    layer.x = 160;
    layer.y = 90;
    layer.out = 4;
    scene.layers.push_back(layer);
    return scene;
}

/// The live page, telling which scene modules it was asked to load.
class LoadCountingPage : public WebEnginePage {
public:
    using WebEnginePage::WebEnginePage;

    QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments = {}) override
    {
        if (body == PlayerScripts::loadSceneAndSeek)
            for (const auto& [name, value] : arguments)
                if (name == QStringLiteral("module"))
                    modules.push_back(value.toString().toStdString());
        return WebEnginePage::runScript(std::move(body), std::move(arguments));
    }

    std::vector<std::string> modules;
};

bool near(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) <= 2;
}

TEST(LivePreview, showsTheSceneAtThePlayheadAndReportsItsErrors)
{
    ASSERT_TRUE(test::webEnginePrepared);
    test::TemporaryFolder project;
    test::writeFile(project.path() / "scenes/colours/Layers.tsx", sceneSource);
    ASSERT_EQ(test::bundleScene(project.path(), "colours"), "");

    auto page = std::make_unique<WebEnginePage>(Qt::white);
    QWebEngineView* view = page->view();
    view->resize(320, 180);
    view->show();
    bool ready = false;
    QObject::connect(page.get(), &WebPage::messageReceived, [&](const QJsonValue& body) {
        ready = ready || body.toObject().value("type") == "ready";
    });
    PreviewCoordinator preview(std::move(page));
    std::vector<PreviewEvent> events;
    QObject::connect(&preview, &PreviewCoordinator::eventReported,
                     [&](const PreviewEvent& event) { events.push_back(event); });
    ASSERT_TRUE(test::waitUntil([&] { return ready; }));

    PreviewState state;
    state.scene = colours("Colour");
    state.buildVersion = 1;
    state.buildSucceeded = true;
    state.projectRoot = project.path();
    const auto centre = [&] { return view->grab().toImage().pixelColor(160, 90); };

    state.playhead = 0.5;
    preview.update(state);
    EXPECT_TRUE(test::waitUntil([&] { return near(centre(), Qt::red); })) << centre().name().toStdString();

    state.playhead = 1.5;
    preview.update(state);
    EXPECT_TRUE(test::waitUntil([&] { return near(centre(), Qt::blue); })) << centre().name().toStdString();

    state.scene = colours("Broken");
    preview.update(state);
    const auto reported = [&] {
        return std::any_of(events.begin(), events.end(), [](const PreviewEvent& event) {
            const auto* error = std::get_if<PreviewEvent::RuntimeError>(&event.value);
            return error && error->scene == "colours" && error->message.find("the layer broke") != std::string::npos;
        });
    };
    EXPECT_TRUE(test::waitUntil(reported));
}

// A scene module that never returns, or that fills memory without end (typed
// arrays written to, whose bytes lie outside the JavaScript heap; between
// two, the page answers), has its renderer ended, and the error card says why.
// The preview then shows the next scene chosen, and the scene that was stopped
// is not run again while its build is the same.
TEST(LivePreview, endsAScenePageThatTakesAllMemoryOrNeverReturnsAndShowsTheNextScene)
{
    ASSERT_TRUE(test::webEnginePrepared);
    test::TemporaryFolder project;
    test::writeFile(project.path() / "scenes/colours/Layers.tsx", sceneSource);
    test::writeFile(project.path() / "scenes/hog/Layers.tsx", std::string(sceneSource) + R"TSX(
const keep = [];
setInterval(() => keep.push(new Float64Array(1 << 24).fill(1)), 0);
)TSX");
    test::writeFile(project.path() / "scenes/loop/Layers.tsx", std::string(sceneSource) + "\nwhile (true) {}\n");
    for (const char* scene : {"colours", "hog", "loop"})
        ASSERT_EQ(test::bundleScene(project.path(), scene), "") << scene;

    struct Case {
        const char* scene;
        // The hog's page may be slow to answer on a loaded machine: only its memory may end it.
        std::chrono::milliseconds answerLimit;
        const char* error;
    };
    for (const Case c : {Case{"hog", 120s, "hog: The scene used too much memory"},
                         Case{"loop", 3s, "loop: The scene stopped answering: its code never returned"}}) {
        SCOPED_TRACE(c.scene);
        RendererWatch::Limits limits;
        limits.memoryBytes = std::int64_t(320) << 20;
        limits.answerLimit = c.answerLimit;
        auto page = std::make_unique<LoadCountingPage>(Qt::white, limits);
        LoadCountingPage* live = page.get();
        QWebEngineView* view = page->view();
        view->resize(320, 180);
        view->show();
        bool ready = false;
        QObject::connect(page.get(), &WebPage::messageReceived, [&](const QJsonValue& body) {
            ready = ready || body.toObject().value("type") == "ready";
        });
        PreviewCoordinator preview(std::move(page));
        std::vector<std::string> errors;
        QObject::connect(&preview, &PreviewCoordinator::eventReported, [&](const PreviewEvent& event) {
            if (const auto* error = std::get_if<PreviewEvent::RuntimeError>(&event.value))
                errors.push_back(error->scene + ": " + error->message);
        });
        ASSERT_TRUE(test::waitUntil([&] { return ready; }));

        PreviewState state;
        state.scene = colours("Colour", c.scene);
        state.buildVersion = 1;
        state.buildSucceeded = true;
        state.projectRoot = project.path();
        state.playhead = 0.5;
        preview.update(state);
        EXPECT_TRUE(test::waitUntil([&] { return !errors.empty(); }, 60s));
        EXPECT_EQ(errors, std::vector<std::string>{c.error});

        const auto centre = [&] { return view->grab().toImage().pixelColor(160, 90); };
        state.scene = colours("Colour");
        preview.update(state);
        EXPECT_TRUE(test::waitUntil([&] { return near(centre(), Qt::red); })) << centre().name().toStdString();

        const std::size_t loads = live->modules.size();
        state.scene = colours("Colour", c.scene);
        preview.update(state);
        state.scene = colours("Colour");
        state.playhead = 1.5;
        preview.update(state);
        EXPECT_TRUE(test::waitUntil([&] { return near(centre(), Qt::blue); })) << centre().name().toStdString();
        EXPECT_EQ(live->modules.size(), loads) << "the stopped scene is not loaded again, and the one shown is seeked";
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
    }
}

TEST(LivePreview, opensTheDeveloperToolsOnRequest)
{
    ASSERT_TRUE(test::webEnginePrepared);
    WebEnginePage page(Qt::white);
    QWebEngineView* tools = page.showDeveloperTools();
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(page.view()->page()->devToolsPage(), tools->page());
    EXPECT_EQ(page.showDeveloperTools(), tools) << "a second request shows the same window";
}

} // namespace
} // namespace zoetra
