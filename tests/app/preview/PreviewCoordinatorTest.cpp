#include "app/preview/PreviewCoordinator.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include "testing/FakeWebPage.hpp"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Transcript = std::vector<std::string>;

ResolvedScene scene(const std::string& id, double layerOut = 2)
{
    ResolvedScene resolved;
    resolved.sceneId = id;
    resolved.duration = 2;
    resolved.fps = 30;
    resolved.width = 1280;
    resolved.height = 720;
    resolved.background = "#ffffff";
    ResolvedScene::Layer title;
    title.id = "title";
    title.name = "Title";
    title.type = "Text";
    title.out = layerOut;
    resolved.layers.push_back(title);
    return resolved;
}

PreviewState showing(const ResolvedScene& shown, int version, double playhead = 0,
                     std::optional<LayerRef> layer = std::nullopt, bool built = true)
{
    PreviewState state;
    state.scene = shown;
    state.buildVersion = version;
    state.buildSucceeded = built;
    state.playhead = playhead;
    state.projectRoot = "/projects/launch";
    state.selectedLayer = std::move(layer);
    return state;
}

PreviewState showingVideo(std::vector<ResolvedScene> scenes, std::map<std::string, int> versions, double time = 0)
{
    PreviewState state = showing(scene("intro"), 1);
    ResolvedVideo video;
    double start = 0;
    for (ResolvedScene& each : scenes) {
        each.start = start;
        start += each.duration;
    }
    video.scenes = std::move(scenes);
    video.duration = start;
    state.video = PreviewState::Video{std::move(video), std::move(versions), time};
    return state;
}

/// One page call as the table reads it: the call and the arguments that matter.
std::string describe(const test::FakeWebPage::Call& call)
{
    const auto number = [&](const char* name) { return QString::number(call.argument(name).toDouble()).toStdString(); };
    if (call.script == PlayerScripts::loadSceneAndSeek)
        return "load " + call.argument("module").toString().toStdString() + " t=" + number("t");
    if (call.script == PlayerScripts::setTiming)
        return "setTiming";
    if (call.script == PlayerScripts::seek)
        return "seek " + number("t");
    if (call.script == PlayerScripts::seekVideo)
        return "seekVideo " + number("t");
    if (call.script == PlayerScripts::select) {
        const QJsonValue layer = call.argument("layer");
        const QJsonValue global = call.argument("global");
        const std::string list = global.isBool() ? (global.toBool() ? " (whole video)" : " (scene)") : "";
        return "select " + (layer.isNull() ? std::string("null") : layer.toString().toStdString()) + list;
    }
    if (call.script == PlayerScripts::setVideoFlag)
        return "video flag on";
    if (call.script == PlayerScripts::clearVideoFlag)
        return "video flag off";
    if (call.script == PlayerScripts::loadVideoAndSeek) {
        std::string modules;
        for (const QJsonValue& entry : call.argument("entries").toArray())
            modules += (modules.empty() ? "" : ",") + entry["module"].toString().toStdString();
        const QJsonObject payload = QJsonDocument::fromJson(call.argument("payload").toString().toUtf8()).object();
        return "loadVideo [" + modules + "] " + QString::number(payload["width"].toInt()).toStdString() + "x" +
               QString::number(payload["height"].toInt()).toStdString() + "@" +
               QString::number(payload["fps"].toDouble()).toStdString() + " t=" + number("t");
    }
    return "unexpected script " + call.script.toStdString();
}

std::string describe(const PreviewEvent& event)
{
    if (const auto* error = std::get_if<PreviewEvent::RuntimeError>(&event.value))
        return "runtimeError " + error->scene + ": " + error->message;
    return "another event";
}

void settle()
{
    for (int round = 0; round < 32; ++round)
        QCoreApplication::processEvents();
}

/// A coordinator over a fake page that posts "ready" only when the test says,
/// with one transcript of the page calls, the events and the test's own steps.
struct Preview {
    Preview()
    {
        auto fake = std::make_unique<test::FakeWebPage>();
        fake->readyAfterLoad = false;
        page = fake.get();
        coordinator = std::make_unique<PreviewCoordinator>(std::move(fake));
        QObject::connect(coordinator.get(), &PreviewCoordinator::eventReported,
                         [this](const PreviewEvent& event) { transcript.push_back(describe(event)); });
    }

    void show(const PreviewState& state)
    {
        coordinator->update(state);
        settle();
        record();
    }
    void ready() { post(test::FakeWebPage::readyMessage(), "(ready)"); }
    void post(const QJsonObject& message, const std::string& step)
    {
        transcript.push_back(step);
        page->post(message);
        settle();
        record();
    }
    void finish()
    {
        transcript.push_back("(finish)");
        page->finishScript();
        settle();
        record();
    }
    void fail(const std::string& message)
    {
        transcript.push_back("(fail)");
        page->failScript(message);
        settle();
        record();
    }
    void stopRenderer(RendererStop reason)
    {
        transcript.push_back("(renderer ended)");
        page->stopRenderer(reason);
        settle();
        record();
    }
    void navigate()
    {
        transcript.push_back("(navigation)");
        emit page->navigationStarted();
        settle();
    }
    /// Adds the page calls and the requests of the player made since the last look.
    void record()
    {
        for (; recorded < page->calls.size(); ++recorded)
            transcript.push_back(describe(page->calls[recorded]));
        for (; recordedLoads < page->loads.size(); ++recordedLoads)
            transcript.push_back("request " + page->loads[recordedLoads].toString().toStdString());
    }

    test::FakeWebPage* page = nullptr;
    std::unique_ptr<PreviewCoordinator> coordinator;
    Transcript transcript;
    std::size_t recorded = 0;
    /// The coordinator's own first request of the player is not recorded.
    std::size_t recordedLoads = 1;
};

TEST(PreviewCoordinator, requestsThePlayerPageOnce)
{
    Preview preview;
    settle();
    EXPECT_EQ(preview.page->loads, std::vector<QUrl>{ZoetraSchemeHandler::playerPage()});
}

TEST(PreviewCoordinator, keepsThePageInStepWithWhatIsWanted)
{
    const ResolvedScene intro = scene("intro");
    const ResolvedScene outro = scene("outro");
    const std::string introV1 = "load /build/intro.mjs?v=1";
    struct Case {
        const char* name;
        bool holdLoadsAndSeeks;
        std::function<void(Preview&)> steps;
        Transcript expected;
    };
    const Case cases[] = {
        {"updates before ready send nothing; ready loads at the playhead of that moment", false,
         [&](Preview& p) {
             p.show(showing(intro, 1, 0.5, "title"));
             p.show(showing(intro, 1, 0.7, "title"));
             p.ready();
         },
         {"(ready)", introV1 + " t=0.7"}},
        {"five playhead moves during a load give one seek, to the fifth value", true,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0));
             for (const double playhead : {0.1, 0.2, 0.3, 0.4, 0.5})
                 p.show(showing(intro, 1, playhead));
             p.finish();
             p.finish();
         },
         {"(ready)", introV1 + " t=0", "select null", "(finish)", "seek 0.5", "(finish)"}},
        {"moves during a seek are sought once it ends", true,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0));
             p.finish();
             p.show(showing(intro, 1, 1));
             p.show(showing(intro, 1, 1.25));
             p.show(showing(intro, 1, 1.5));
             p.finish();
             p.finish();
             p.show(showing(intro, 1, 1.5));
         },
         {"(ready)", introV1 + " t=0", "select null", "(finish)", "seek 1", "(finish)", "seek 1.5", "(finish)"}},
        {"a change of timing alone sends one setTiming and no load", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.show(showing(scene("intro", 1.5), 1));
             p.show(showing(scene("intro", 1.5), 1));
         },
         {"(ready)", introV1 + " t=0", "select null", "setTiming"}},
        {"a new build loads the module again with its version", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.show(showing(intro, 2, 0.25));
         },
         {"(ready)", introV1 + " t=0", "select null", "load /build/intro.mjs?v=2 t=0.25"}},
        {"a failed build keeps the old module, even for another scene", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.show(showing(outro, 3, 1, std::nullopt, false));
             p.show(showing(intro, 2, 1, std::nullopt, false));
         },
         {"(ready)", introV1 + " t=0", "select null"}},
        {"the selection is sent when it changes, and again after ready", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0, "title"));
             p.show(showing(intro, 1, 0, "title"));
             p.ready();
             p.show(showing(intro, 1, 0, "title"));
             p.show(showing(intro, 1, 0));
             p.show(showing(intro, 1, 0));
         },
         {"(ready)", introV1 + " t=0", "select title", "(ready)", introV1 + " t=0", "select title", "select null"}},
        {"a layer is selected in its list: the scene's own or the whole video's of the same id", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0, LayerRef("title", false)));
             p.show(showing(intro, 1, 0, LayerRef("title", true)));
             p.show(showing(intro, 1, 0, LayerRef("title", true)));
         },
         {"(ready)", introV1 + " t=0", "select title (scene)", "select title (whole video)"}},
        {"a navigation holds everything back until the next ready", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.navigate();
             p.show(showing(intro, 1, 1.5, "title"));
             p.ready();
         },
         {"(ready)", introV1 + " t=0", "select null", "(navigation)", "(ready)", introV1 + " t=1.5"}},
        {"a video's key names each scene's build, 0 for one never built", false,
         [&](Preview& p) {
             p.ready();
             p.show(showingVideo({scene("01-title"), scene("02-logo")}, {{"01-title", 4}}, 1));
         },
         {"(ready)", "video flag on", "loadVideo [/build/01-title.mjs?v=4,/build/02-logo.mjs?v=0] 1280x720@30 t=1"}},
        {"an empty video has the default size and rate", false,
         [&](Preview& p) {
             p.ready();
             p.show(showingVideo({}, {}));
         },
         {"(ready)", "video flag on", "loadVideo [] 1920x1080@60 t=0"}},
        {"the video reloads on a new build only, and seeks otherwise", false,
         [&](Preview& p) {
             p.ready();
             p.show(showingVideo({scene("intro")}, {{"intro", 1}}, 0));
             p.show(showingVideo({scene("intro")}, {{"intro", 1}}, 0.5));
             p.show(showingVideo({scene("intro")}, {{"intro", 2}}, 0.5));
         },
         {"(ready)", "video flag on", "loadVideo [/build/intro.mjs?v=1] 1280x720@30 t=0", "seekVideo 0.5",
          "loadVideo [/build/intro.mjs?v=2] 1280x720@30 t=0.5"}},
        {"back to the same scene from the whole video reloads it and clears the flag", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.show(showingVideo({intro}, {{"intro", 1}}));
             p.show(showing(intro, 1));
         },
         {"(ready)", introV1 + " t=0", "select null", "video flag on",
          "loadVideo [/build/intro.mjs?v=1] 1280x720@30 t=0", "video flag off", introV1 + " t=0"}},
        {"a ready in whole-video mode sets the flag and loads the video again", false,
         [&](Preview& p) {
             p.show(showingVideo({intro}, {{"intro", 1}}, 2));
             p.ready();
         },
         {"(ready)", "video flag on", "loadVideo [/build/intro.mjs?v=1] 1280x720@30 t=2"}},
        {"an error before any scene is dropped; later ones go to the scene wanted", false,
         [&](Preview& p) {
             p.ready();
             p.post(QJsonObject{{"type", "error"}, {"message", "early"}}, "(error)");
             p.show(showing(intro, 1));
             p.show(showingVideo({outro}, {{"outro", 1}}));
             p.post(QJsonObject{{"type", "error"}, {"message", "late"}, {"stack", "at draw"}}, "(error)");
         },
         {"(ready)", "(error)", introV1 + " t=0", "select null", "video flag on",
          "loadVideo [/build/outro.mjs?v=1] 1280x720@30 t=0", "(error)", "runtimeError intro: late\nat draw"}},
        {"a failed load is reported, and the next playhead change seeks", true,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0));
             p.fail("TypeError: no default export");
             p.show(showing(intro, 1, 0.75));
         },
         {"(ready)", introV1 + " t=0", "select null", "(fail)",
          "runtimeError intro: Preview failed to load: TypeError: no default export", "seek 0.75"}},
        {"a renderer ended for memory is reported; its build is not loaded again, the next one is", true,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1, 0));
             p.stopRenderer(RendererStop::outOfMemory);
             p.ready();
             p.show(showing(intro, 1, 0.5));
             p.show(showing(intro, 2, 0.5));
         },
         {"(ready)", introV1 + " t=0", "select null", "(renderer ended)",
          "runtimeError intro: The scene used too much memory", "request zoetra://app/web/player.html", "(ready)",
          "select null", "load /build/intro.mjs?v=2 t=0.5"}},
        {"a video whose page stopped answering is not loaded again until a build changes", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.show(showingVideo({outro}, {{"outro", 1}}));
             p.stopRenderer(RendererStop::notAnswering);
             p.ready();
             p.show(showingVideo({outro}, {{"outro", 2}}));
         },
         {"(ready)", introV1 + " t=0", "select null", "video flag on", "loadVideo [/build/outro.mjs?v=1] 1280x720@30 t=0",
          "(renderer ended)", "runtimeError intro: The scene stopped answering: its code never returned",
          "request zoetra://app/web/player.html", "(ready)", "video flag on",
          "loadVideo [/build/outro.mjs?v=2] 1280x720@30 t=0"}},
        {"a crashed renderer is reported and the player requested again", false,
         [&](Preview& p) {
             p.ready();
             p.show(showing(intro, 1));
             p.transcript.push_back("(crash)");
             p.page->crash();
             settle();
             p.record();
         },
         {"(ready)", introV1 + " t=0", "select null", "(crash)",
          "runtimeError intro: The preview stopped unexpectedly while it showed the scene",
          "request zoetra://app/web/player.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preview preview;
        if (c.holdLoadsAndSeeks)
            preview.page->holds = [](const test::FakeWebPage::Call& call) {
                return call.script == PlayerScripts::loadSceneAndSeek || call.script == PlayerScripts::seek;
            };
        c.steps(preview);
        EXPECT_EQ(preview.transcript, c.expected);
    }
}

TEST(PreviewCoordinator, theKeysNameScenesAndTheirBuilds)
{
    EXPECT_EQ(PreviewCoordinator::sceneKey("01-title", 4), "01-title@4");
    ResolvedVideo video;
    video.scenes = {scene("01-title"), scene("02-logo")};
    EXPECT_EQ(PreviewCoordinator::videoKey(video, {{"01-title", 4}, {"unused", 9}}), "01-title=4,02-logo=-1");
    EXPECT_EQ(PreviewCoordinator::videoKey(ResolvedVideo{}, {}), "");
}

TEST(PreviewCoordinator, theProjectRootFollowsEveryUpdate)
{
    Preview preview;
    preview.show(showing(scene("intro"), 1));
    EXPECT_EQ(preview.page->schemeHandler().projectRoot, std::filesystem::path("/projects/launch"));
    PreviewState closed = showing(scene("intro"), 1);
    closed.projectRoot.reset();
    preview.show(closed);
    EXPECT_FALSE(preview.page->schemeHandler().projectRoot);
}

TEST(PreviewCoordinator, passesThePagesReportsOn)
{
    Preview preview;
    std::vector<PreviewEvent> events;
    QObject::connect(preview.coordinator.get(), &PreviewCoordinator::eventReported,
                     [&](const PreviewEvent& event) { events.push_back(event); });
    const QJsonObject messages[] = {
        {{"type", "select"}, {"layer", "title"}},
        {{"type", "select"}, {"layer", "title"}, {"global", true}},
        {{"type", "select"}, {"layer", 3}},
        {{"type", "edit"}, {"layer", "title"}},
        {{"type", "edit"}},
        {{"type", "selection"}, {"layer", "title"}, {"rect", QJsonObject{{"x", 10}, {"width", 50}}}},
        {{"type", "selection"}, {"layer", "title"}, {"global", true}, {"rect", QJsonObject{{"x", 1}}}},
        {{"type", "layerTypes"}, {"types", QJsonObject{{"Text", QJsonObject{{"fill", true}}}}}},
        {{"type", "unknown"}},
    };
    for (const QJsonObject& message : messages)
        preview.post(message, "");
    const std::vector<PreviewEvent> expected = {
        {PreviewEvent::Select{"title"}},
        {PreviewEvent::Select{LayerRef("title", true)}},
        {PreviewEvent::Select{std::nullopt}},
        {PreviewEvent::EditText{"title"}},
        {PreviewEvent::SelectionBounds{"title", QRectF(10, 0, 50, 0)}},
        {PreviewEvent::SelectionBounds{LayerRef("title", true), QRectF(1, 0, 0, 0)}},
        {PreviewEvent::LayerTypes{{{"Text", LayerTypeInfo{true, {}}}}}},
    };
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace zoetra
