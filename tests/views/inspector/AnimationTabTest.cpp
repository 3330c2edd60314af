// The sidebar's Animation tab on the real model over fakes: the scene's
// motion with its layer rows and quick prompts, and a layer's motion with its
// timing bar, over the sample project and small fixtures.
#include "app/views/inspector/AnimationTab.hpp"

#include "app/views/concerns/ModelViews.hpp"
#include "app/views/inspector/LayerHeader.hpp"
#include "app/views/inspector/LayerMotion.hpp"
#include "app/views/inspector/MotionLayerRow.hpp"
#include "app/views/inspector/OnScreenFields.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/QuickPrompts.hpp"
#include "app/views/inspector/SceneMotion.hpp"
#include "app/views/inspector/TimeField.hpp"
#include "app/views/inspector/TimingBar.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "kit/support/ProjectInstaller.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/ScriptedTurns.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A two-scene fixture: "intro" (4 s) holds a background shape, a locked
/// logo and a title on top, and is followed by "outro".
const std::string introLayers = R"([
  {"id":"backdrop","name":"Backdrop","type":"Shape","in":{"ms":-200},"out":{"ms":12000}},
  {"id":"logo","name":"Logo","type":"Image","locked":true},
  {"id":"title","name":"Title","type":"Text","in":{"ms":500},"out":{"ms":3000},"props":{"text":"Hello"}}])";

class AnimationTabTest : public ::testing::Test {
protected:
    void open(const std::filesystem::path& root, const std::string& sceneId, bool withAgent = true)
    {
        if (withAgent) {
            rig.agents.installed = {"claude-code"};
            test::runTask(model().agentAvailability().redetect());
        }
        model().open(root, false);
        rig.advance(0ms);
        model().setSelectedSceneID(sceneId);
        tab = std::make_unique<AnimationTab>(animationTabConcerns(model()),
                                             InspectorServices{rig.settings(), rig.fileChooser});
        tab->resize(340, 760);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    ~AnimationTabTest() override
    {
        for (const auto& start : rig.agents.starts)
            for (const auto& turn : start.session->turns)
                turn->finish();
        rig.advance(0ms);
    }

    AppModel& model() { return rig.model(); }
    /// Lets the tab's deferred replacements run.
    void settle() { QApplication::processEvents(); QApplication::processEvents(); }
    MotionLayerRow* row(const std::string& id)
    {
        return static_cast<MotionLayerRow*>(tab->sceneMotion()->layerRows()->row(QString::fromStdString(id)));
    }

    test::ProjectFixture project{{{"intro", 4000, introLayers, "Intro"}, {"outro", 2000, "[]", "Outro"}}};
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    test::ScriptedTurns turns{rig};
    std::unique_ptr<AnimationTab> tab;
};

TEST_F(AnimationTabTest, sceneMotionListsLayersTopmostFirstWithTheirTimesOnScreen)
{
    open(project.root(), "intro");
    SceneMotion* motion = tab->sceneMotion();
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->nameLine()->text(), "Intro");
    EXPECT_EQ(motion->motionLine()->text(), "Scene motion \u00B7 4.00s");
    EXPECT_EQ(motion->layerRows()->keys(), (QStringList{"title", "logo", "backdrop"}));
    EXPECT_EQ(row("backdrop")->spanText(), "0.00\u20134.00s") << "clamped into the scene";
    EXPECT_EQ(row("title")->spanText(), "0.50\u20133.00s");
    ASSERT_NE(motion->cutSection(), nullptr);
    EXPECT_EQ(motion->cutSection()->title(), "Into Outro");

    model().setSelectedSceneID("outro");
    settle();
    ASSERT_NE(tab->sceneMotion(), nullptr);
    EXPECT_EQ(tab->sceneMotion()->cutSection(), nullptr) << "the last scene has no cut after it";
}

TEST_F(AnimationTabTest, aRowSelectsItsLayerAndTheTabShowsItsMotionButALockedRowIsInert)
{
    open(project.root(), "intro");
    QTest::mouseClick(row("logo"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model().selection().layerId(), std::nullopt) << "the locked layer's row does not react";

    QTest::mouseClick(row("title"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model().selection().layerId(), "title");
    LayerMotion* motion = tab->layerMotion();
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->header()->nameField()->text(), "Title");
    EXPECT_EQ(motion->onScreen()->enters()->timeText(), "0.50s");
    EXPECT_EQ(motion->onScreen()->leaves()->timeText(), "3.00s");
    EXPECT_EQ(motion->onScreen()->enters()->beatText(), "") << "the fixture has no beats";
    ASSERT_NE(motion->withoutMotion(), nullptr);
    EXPECT_TRUE(motion->withoutMotion()->text().startsWith("This layer doesn't move yet."));
}

// The "On screen" bar as drawn: the layer's span in the brand's ink from where
// it enters to where it leaves, clamped to the scene, over a light track that
// shows, lighter than the span and darker than the tab, where it is off screen.
TEST_F(AnimationTabTest, theTimingBarDrawsTheLayersSpanInInkOverALightTrack)
{
    open(project.root(), "intro");
    struct Case {
        const char* layer;
        /// Points along the bar, as fractions of its width, and whether the layer is on screen there.
        std::vector<std::pair<double, bool>> along;
    };
    const Case cases[] = {
        {"title", {{0.06, false}, {0.14, true}, {0.45, true}, {0.73, true}, {0.77, false}, {0.98, false}}},
        {"backdrop", {{0.01, true}, {0.5, true}, {0.99, true}}}, // enters before the scene starts, leaves after it ends
    };
    for (const Case& c : cases) {
        model().select(std::string(c.layer));
        settle();
        ASSERT_NE(tab->layerMotion(), nullptr) << c.layer;
        TimingBar* bar = tab->layerMotion()->onScreen()->timingBar();
        const QImage shot = test::screenshot(*tab, QStringLiteral("animation-tab-bar-") + c.layer);
        const QColor background = shot.pixelColor(bar->mapTo(tab.get(), QPoint(bar->width() / 2, 24)));
        for (const auto& [fraction, onScreen] : c.along) {
            const QColor pixel = shot.pixelColor(bar->mapTo(tab.get(), QPoint(int(bar->width() * fraction), 8)));
            const std::string where = std::string(c.layer) + " at " + std::to_string(fraction);
            if (onScreen) {
                EXPECT_TRUE(test::near(pixel, brand::ink(), 3)) << where << ": " << pixel.name().toStdString();
                continue;
            }
            EXPECT_LT(pixel.lightness(), background.lightness()) << where << ": the track is tinted";
            EXPECT_GT(pixel.lightness(), background.lightness() - 30) << where << ": but only lightly";
        }
    }
}

TEST_F(AnimationTabTest, aProjectTypeWithoutMotionSettingsSaysSo)
{
    project.writeScenes({{"intro", 4000, R"([{"id":"dots","name":"Dots","type":"BeatDots"}])"}});
    open(project.root(), "intro");
    model().select(std::string("dots"));
    settle();
    ASSERT_NE(tab->layerMotion(), nullptr);
    EXPECT_EQ(tab->layerMotion()->withoutMotion()->text(),
              "This layer has no motion settings to tweak. Ask the agent for changes.");
}

TEST_F(AnimationTabTest, aQuickPromptGoesToTheScenesChatAndDimsThePromptsWhileItsTurnRuns)
{
    open(project.root(), "intro");
    model().setChatScope(ChatScope::project);
    QuickPrompts* prompts = tab->sceneMotion()->prompts();
    ASSERT_TRUE(prompts->isEnabled());
    EXPECT_EQ(prompts->opacity(), 1);

    QTest::mouseClick(prompts->tile("Stagger the entrances"), Qt::LeftButton);
    rig.advance(0ms);
    EXPECT_EQ(model().windowState().chatScope(), ChatScope::scene);
    EXPECT_EQ(turns.sent("scene:intro"), std::vector<std::string>{"Stagger the entrances"});
    EXPECT_TRUE(turns.sent("project").empty());
    EXPECT_FALSE(prompts->isEnabled());
    EXPECT_EQ(prompts->opacity(), 0.5);

    // The layer's prompts of the same scene are dimmed as well.
    model().select(std::string("title"));
    settle();
    QuickPrompts* layerPrompts = tab->layerMotion()->prompts();
    EXPECT_FALSE(layerPrompts->isEnabled());
    EXPECT_EQ(layerPrompts->opacity(), 0.5);

    turns.finish("scene:intro");
    EXPECT_TRUE(layerPrompts->isEnabled());
    EXPECT_EQ(layerPrompts->opacity(), 1);
}

// Every prompt's words show whole: two columns where two tiles fit side by
// side, one where two would cut the longest short (a narrow sidebar).
TEST_F(AnimationTabTest, thePromptsShowTheirWordsWholeInTwoColumnsOrOne)
{
    open(project.root(), "intro");
    const struct {
        int width;
        int columns; ///< 0: as many as fit
    } cases[] = {{520, 2}, {340, 0}, {260, 1}};
    for (const auto& c : cases) {
        tab->resize(c.width, 760);
        settle();
        QuickPrompts* prompts = tab->sceneMotion()->prompts();
        const int firstRow = prompts->tile(QuickPrompts::scenePrompts().front().text)->y();
        int columns = 0;
        for (const QuickPrompts::Prompt& prompt : QuickPrompts::scenePrompts()) {
            QAbstractButton* tile = prompts->tile(prompt.text);
            EXPECT_GE(tile->width(), tile->sizeHint().width()) << c.width << ": " << prompt.text.toStdString();
            columns += tile->y() == firstRow ? 1 : 0;
        }
        if (c.columns > 0) {
            EXPECT_EQ(columns, c.columns) << c.width;
        }
        test::screenshot(*tab, "animation-prompts-" + QString::number(c.width));
    }
    EXPECT_EQ(QuickPrompts::columnsFor(300, 150, 8), 1);
    EXPECT_EQ(QuickPrompts::columnsFor(308, 150, 8), 2);
}

TEST_F(AnimationTabTest, withoutAnAgentThePromptsAreInertAtFullStrength)
{
    open(project.root(), "intro", false);
    QuickPrompts* prompts = tab->sceneMotion()->prompts();
    EXPECT_FALSE(prompts->isEnabled());
    EXPECT_EQ(prompts->opacity(), 1);
    QTest::mouseClick(prompts->tile("More energy"), Qt::LeftButton);
    rig.advance(0ms);
    EXPECT_TRUE(rig.agents.starts.empty());
}

TEST_F(AnimationTabTest, theSamplesTextLayerShowsItsBeatsOnTheTimingBar)
{
    test::TemporaryFolder folder;
    ProjectInstaller::createSample(folder.path() / "Sample");
    open(folder.path() / "Sample", "02-beat");
    model().select(std::string("caption"));
    settle();
    LayerMotion* motion = tab->layerMotion();
    ASSERT_NE(motion, nullptr);
    // Two bars at 120 BPM; the caption enters at its cue, on the sixth beat, and stays to the end.
    EXPECT_EQ(motion->onScreen()->enters()->timeText(), "2.50s");
    EXPECT_EQ(motion->onScreen()->enters()->beatText(), "beat 6");
    EXPECT_EQ(motion->onScreen()->leaves()->timeText(), "4.00s");

    const QImage shot = test::screenshot(*tab, "animation-tab-text-layer");
    TimingBar* bar = motion->onScreen()->timingBar();
    const QPoint barOrigin = bar->mapTo(tab.get(), QPoint(0, 0));
    const auto pixel = [&](double x, double y) {
        return shot.pixelColor(barOrigin + QPoint(int(x), int(y)));
    };
    const double half = bar->width() / 2.0;
    EXPECT_TRUE(test::near(pixel(half + half / 2, 8), brand::ink(), 3)) << "the span, from 2.5 s to 4 s";
    const QColor track = pixel(half / 2, 8);
    EXPECT_LT(track.red(), 245) << "the track is tinted";
    EXPECT_GT(track.red(), 200) << "but only lightly";
}

} // namespace
} // namespace zoetra
