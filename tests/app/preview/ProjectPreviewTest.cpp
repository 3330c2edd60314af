#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/preview/ProjectPreview.hpp"

#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/preview/PreviewCoordinator.hpp"
#include "kit/web/player/PlayerScripts.hpp"
#include "tests/testing/FakeWebPage.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QCoreApplication>
#include <algorithm>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

void answerPage()
{
    for (int round = 0; round < 32; ++round)
        QCoreApplication::processEvents();
}

/// A two-scene fixture opened in the model, "intro" selected, every scene built once.
struct PreviewInput : ::testing::Test {
    PreviewInput()
    {
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    ProjectPreview& preview() { return model().session().preview(); }
    PreviewState state() { return *preview().state(); }
    /// Lends the session a scripted page, as the stage does, and lets it settle.
    test::FakeWebPage& showPage()
    {
        auto page = std::make_unique<test::FakeWebPage>();
        test::FakeWebPage& shown = *page;
        preview().show(std::move(page));
        answerPage();
        return shown;
    }
    /// The modules the page was asked to load, in order.
    static std::vector<std::string> loadedModules(const test::FakeWebPage& page)
    {
        std::vector<std::string> modules;
        for (const auto& call : page.calls)
            if (call.script == PlayerScripts::loadSceneAndSeek)
                modules.push_back(call.argument("module").toString().section('?', 0, 0).toStdString());
        return modules;
    }

    test::ProjectFixture project{{{"intro", 2000, R"([{"id":"title","type":"Text","props":{"text":"Hi"}}])"}, {"outro"}}};
    test::ModelRig rig;
};

TEST_F(PreviewInput, aBuildSucceedsOnlyWithAVersionAndNoError)
{
    struct Build {
        std::string sceneId;
        std::optional<std::string> error;
    };
    struct Case {
        const char* name;
        std::vector<Build> builds;
        int version;
        bool succeeded;
    };
    const std::optional<std::string> clean;
    const Case cases[] = {
        {"never built", {}, 0, false},
        {"built", {{"intro", clean}, {"intro", clean}, {"intro", clean}}, 3, true},
        {"failed", {{"intro", clean}, {"intro", clean}, {"intro", "bad"}}, 3, false},
        {"another scene failed", {{"intro", clean}, {"intro", clean}, {"outro", "bad"}}, 2, true},
        {"failed at its first build", {{"intro", "bad"}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModelRig fresh;
        Completion<Done> openingBuild;
        fresh.builds->gates["intro"] = {openingBuild};
        fresh.model().open(project.root(), false);
        fresh.model().setSelectedSceneID("intro");
        for (const Build& build : c.builds)
            fresh.build(build.sceneId, build.error);
        const PreviewState shown = *fresh.model().session().preview().state();
        EXPECT_EQ(shown.buildVersion, c.version);
        EXPECT_EQ(shown.buildSucceeded, c.succeeded);
        openingBuild.resolve({});
        fresh.advance(0ms);
    }
}

TEST_F(PreviewInput, carriesTheSceneThePlayheadTheFolderAndTheSelection)
{
    model().playback().seekScene(0.75);
    model().selection().selectLayer("title");
    const PreviewState shown = state();
    EXPECT_EQ(shown.scene->sceneId, "intro");
    EXPECT_EQ(shown.playhead, 0.75);
    EXPECT_EQ(shown.projectRoot, project.root());
    EXPECT_EQ(shown.selectedLayer, LayerRef("title", false)) << "the layer with its list";
    EXPECT_FALSE(shown.video) << "scene mode shows no whole video";
}

TEST_F(PreviewInput, wholeVideoModeAddsTheVideoItsVersionsAndTime)
{
    for (int rebuilds = 0; rebuilds < 3; ++rebuilds)
        rig.build("intro");
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekVideo(2.5);
    const PreviewState shown = state();
    ASSERT_TRUE(shown.video);
    EXPECT_EQ(shown.video->video, *model().openProject().video());
    EXPECT_EQ(shown.video->versions, (std::map<std::string, int>{{"intro", 4}, {"outro", 1}}));
    EXPECT_EQ(shown.video->time, 2.5);
    EXPECT_EQ(shown.scene->sceneId, "intro") << "the selected scene stays the scene of the page's errors";
}

TEST_F(PreviewInput, showsNothingWithoutASelectedScene)
{
    model().setSelectedSceneID(std::nullopt);
    EXPECT_FALSE(preview().state());
}

// The session, not a view, keeps the page in step and hears it.
TEST_F(PreviewInput, theSessionBringsItsPageToTheSelectedSceneAndHearsThePage)
{
    test::FakeWebPage& page = showPage();
    ASSERT_EQ(page.loads.size(), 1u) << "the player page is requested";
    EXPECT_EQ(loadedModules(page), std::vector<std::string>{"/build/intro.mjs"});

    model().setSelectedSceneID("outro");
    answerPage();
    EXPECT_EQ(loadedModules(page), (std::vector<std::string>{"/build/intro.mjs", "/build/outro.mjs"}));

    page.post(QJsonObject{{"type", "select"}, {"layer", "title"}, {"global", false}});
    answerPage();
    EXPECT_EQ(model().selection().layerRef(), LayerRef("title", false)) << "a click in the page selects";
}

// An edit reaches the page when it changes what the page shows: the scene
// shown, or in "Whole video" mode any scene.
TEST_F(PreviewInput, anEditReachesThePageWhenItChangesWhatThePageShows)
{
    test::FakeWebPage& page = showPage();
    const auto calls = [&page](const QString& script) {
        return std::count_if(page.calls.begin(), page.calls.end(),
                             [&](const test::FakeWebPage::Call& call) { return call.script == script; });
    };
    const auto lengthenOutro = [this](int milliseconds) {
        model().openProject().apply({"outro", "scenes/outro/scene.json",
                                     R"({"id":"outro","duration":{"ms":)" + std::to_string(milliseconds) +
                                         R"(},"layers":[]})"});
        answerPage();
    };
    model().layerEdits().setField(LayerField::x, "title", 120);
    answerPage();
    EXPECT_EQ(calls(PlayerScripts::setTiming), 1) << "the scene shown";
    EXPECT_EQ(state().scene->layer("title")->x, 120);
    lengthenOutro(3000);
    EXPECT_EQ(calls(PlayerScripts::setTiming), 1) << "another scene";

    model().setPreviewMode(PreviewMode::video);
    answerPage();
    ASSERT_EQ(calls(PlayerScripts::loadVideoAndSeek), 1);
    lengthenOutro(4000);
    EXPECT_EQ(calls(PlayerScripts::loadVideoAndSeek), 2) << "a scene of the whole video";
    EXPECT_EQ(model().openProject().video()->duration, 6.0);
}

// Nothing of a left project stays in a page, even while its session is kept
// for its running turns: the page goes before the views move to the next
// session, which has none until one is lent to it.
TEST_F(PreviewInput, leavingTheProjectDropsItsPage)
{
    QPointer<test::FakeWebPage> left = &showPage();
    ProjectPreview* leftPreview = &preview();
    bool leftPageShown = true;
    QObject::connect(&model(), &AppModel::sessionChanged, [&] { leftPageShown = !left.isNull(); });
    test::ProjectFixture second{{{"other"}}};
    model().open(second.root(), false);
    EXPECT_FALSE(leftPageShown);
    EXPECT_NE(&preview(), leftPreview);
    EXPECT_EQ(preview().coordinator(), nullptr);

    test::FakeWebPage& page = showPage();
    EXPECT_EQ(loadedModules(page), std::vector<std::string>{"/build/other.mjs"});
}

} // namespace
} // namespace zoetra
