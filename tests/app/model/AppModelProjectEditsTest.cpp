#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// Beats every 0.5 s for 12 s: a 2 s scene holds 4 of them.
constexpr const char* musicWithBeats =
    R"({"file":"assets/audio/song.m4a","bpm":120,"beats":[0,0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6,6.5,7,7.5,8,8.5,9,9.5,10,10.5,11,11.5],"downbeats":[0,2,4,6,8,10]})";

/// A model with the project of three 2 s scenes a, b and c open and "b"
/// selected; with `music`, the project has beats.
struct ProjectEditsRig {
    explicit ProjectEditsRig(bool music = false)
    {
        if (music)
            project.write("audio.json", musicWithBeats);
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"background":"#123456","layers":[]})");
        model().open(project.root(), true);
        model().setSelectedSceneID("b");
        rig.advance(1s);
        history().checkpoints.clear();
        rig.trace.clear();
    }
    AppModel& model() { return rig.model(); }
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> messages;
        for (const auto& checkpoint : rig.histories.back()->checkpoints)
            messages.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return messages;
    }
    const std::vector<std::string>& order() { return model().timing().project()->timeline.scenes; }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}, {"b", 2000, "[]", ""}, {"c", 2000, "[]", ""}}};
    test::ModelRig rig;
};

TEST(ProjectEdits, eachEditIsLabelledRecordedAtOnceOrQueuedAndSelects)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::string version;
        bool atOnce;
        std::string selected; ///< "new" for the scene placed after "b"
    };
    const Case cases[] = {
        {"add", [](AppModel& m) { m.addScene(); }, "Added scene @ project", true, "new"},
        {"duplicate", [](AppModel& m) { m.duplicateScene("b"); }, "Duplicated scene @ project", true, "new"},
        {"delete", [](AppModel& m) { m.deleteScene("b"); }, "Deleted scene @ project", true, "c"},
        {"move", [](AppModel& m) { m.moveScene("a", 2); }, "Reordered scenes @ project", true, "b"},
        {"transition", [](AppModel& m) { m.setTransition("a", "crossfade", 2); }, "Changed transition @ project",
         true, "b"},
        {"no transition", [](AppModel& m) { m.setTransition("a", std::nullopt, 2); }, "Removed transition @ project",
         true, "b"},
        {"rename", [](AppModel& m) { m.renameScene("b", "  Opening\n"); }, "Renamed scene @ scene:b", false, "b"},
        {"background", [](AppModel& m) { m.setSceneBackground("#abcdef"); }, "Changed background @ scene:b", false,
         "b"},
        {"length", [](AppModel& m) { m.changeSceneLength(2); }, "Changed scene length @ scene:b", false, "b"},
        {"remove music", [](AppModel& m) { m.music().removeMusic(); }, "Removed music @ project", true, "b"},
        {"music start", [](AppModel& m) { m.music().setMusicOffset(0.25); }, "Moved music start @ project", true, "b"},
        {"bar", [](AppModel& m) { m.music().shiftDownbeats(1); }, "Shifted the bar @ project", true, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectEditsRig edits(true);
        c.edit(edits.model());
        edits.rig.advance(10ms);
        EXPECT_EQ(edits.recorded().empty(), !c.atOnce);
        edits.rig.advance(1300ms);
        ASSERT_FALSE(edits.recorded().empty());
        EXPECT_EQ(edits.recorded().back(), c.version);
        const std::string selected = c.selected == "new" ? edits.order()[2] : c.selected;
        EXPECT_EQ(edits.model().selection().sceneId(), selected);
        if (c.selected == "new") {
            EXPECT_NE(selected, "c");
        }
        EXPECT_EQ(edits.model().editHistory().error(), std::nullopt);
    }
}

TEST(ProjectEdits, aNewSceneFollowsTheSelectedOneWithItsBackgroundAndIsBuilt)
{
    struct Case {
        bool music;
        TimeSpan length;
    };
    for (const Case& c : {Case{false, TimeSpan::ms(4000)}, Case{true, TimeSpan::beats(8)}}) {
        SCOPED_TRACE(c.music ? "with beats" : "without beats");
        ProjectEditsRig edits(c.music);
        edits.model().addScene();
        ASSERT_EQ(edits.order().size(), 4u);
        const std::string added = edits.order()[2];
        const SceneDocument& document = edits.model().timing().project()->scenes[2];
        EXPECT_EQ(document.name, "Scene 4");
        EXPECT_EQ(document.duration, c.length);
        EXPECT_EQ(edits.model().timing().scenes()[2].background, "#123456");
        EXPECT_EQ(edits.model().selection().sceneId(), added);
        edits.rig.advance(10ms);
        EXPECT_NE(std::find(edits.rig.trace.begin(), edits.rig.trace.end(), "build " + added), edits.rig.trace.end());
    }
}

TEST(ProjectEdits, deletingASceneSelectsTheNextElseThePreviousOne)
{
    struct Case {
        std::string deleted;
        std::string selectedBefore;
        std::string selectedAfter;
    };
    const Case cases[] = {{"b", "a", "c"}, {"b", "c", "c"}, {"c", "a", "b"}, {"a", "c", "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delete " + c.deleted + " with " + c.selectedBefore + " selected");
        ProjectEditsRig edits;
        edits.model().setSelectedSceneID(c.selectedBefore);
        edits.model().deleteScene(c.deleted);
        edits.rig.advance(10ms);
        EXPECT_EQ(edits.model().selection().sceneId(), c.selectedAfter);
        EXPECT_FALSE(std::filesystem::exists(edits.project.root() / "scenes" / c.deleted));
        EXPECT_EQ(edits.order().size(), 2u);
    }
}

TEST(ProjectEdits, aFailedChangeIsReportedAndNothingIsRecordedOrSelected)
{
    test::ProjectFixture only{{{"a", 2000, "[]", ""}}};
    test::ModelRig rig;
    rig.model().open(only.root(), true);
    rig.advance(1s);
    rig.histories.back()->checkpoints.clear();

    rig.model().deleteScene("a");
    rig.advance(10ms);
    EXPECT_EQ(rig.model().editHistory().error(), "A project needs at least one scene");
    EXPECT_TRUE(std::filesystem::exists(only.root() / "scenes/a/scene.json"));
    for (const auto& checkpoint : rig.histories.back()->checkpoints)
        EXPECT_NE(checkpoint.message, "Deleted scene");

    ProjectEditsRig edits;
    edits.model().duplicateScene("missing");
    edits.rig.advance(10ms);
    EXPECT_EQ(edits.model().editHistory().error(), "No scene \"missing\" in this project");
    EXPECT_TRUE(edits.recorded().empty());
    EXPECT_EQ(edits.model().selection().sceneId(), "b");
}

TEST(ProjectEdits, aDeletionFirstRecordsTheEditsMadeSinceTheLastVersion)
{
    ProjectEditsRig edits;
    edits.model().setSceneBackground("#abcdef");
    edits.model().deleteScene("c");
    edits.rig.advance(10ms);
    EXPECT_EQ(edits.recorded(), (std::vector<std::string>{"Changed background @ scene:b", "Edits @ -",
                                                          "Deleted scene @ project"}));
}

TEST(ProjectEdits, aTransitionLastsItsBeatsOrHalfASecondEachWithoutBeats)
{
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "with beats" : "without beats");
        ProjectEditsRig edits(music);
        edits.model().setTransition("a", "crossfade", 2);
        const auto transition = edits.model().timing().transition("a");
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->type, "crossfade");
        EXPECT_EQ(transition->dur, music ? TimeSpan::beats(2) : TimeSpan::ms(1000));
        EXPECT_EQ(edits.model().timing().transition("b"), std::nullopt);

        edits.model().setTransition("a", std::nullopt, 2);
        EXPECT_EQ(edits.model().timing().transition("a"), std::nullopt);
    }
}

TEST(ProjectEdits, theSceneLengthCountsWholeBeats)
{
    struct Case {
        const char* duration;
        long long beats;
    };
    const Case cases[] = {{R"({"ms":2000})", 4}, {R"({"beats":7.6})", 8}, {R"({"beats":4})", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        ProjectEditsRig edits(true);
        edits.project.write("scenes/b/scene.json", std::string(R"({"id":"b","duration":)") + c.duration +
                                                       R"(,"layers":[]})");
        edits.model().timing().reload(edits.project.root());
        EXPECT_EQ(edits.model().sceneLengthInBeats(), c.beats);
    }
    ProjectEditsRig edits(true);
    edits.model().setSelectedSceneID(std::nullopt);
    EXPECT_EQ(edits.model().sceneLengthInBeats(), 0);
}

TEST(ProjectEdits, aSceneNeverGetsShorterThanOneBeat)
{
    ProjectEditsRig edits(true);
    edits.project.write("scenes/b/scene.json", R"({"id":"b","duration":{"beats":4},"layers":[]})");
    edits.model().timing().reload(edits.project.root());
    edits.model().changeSceneLength(-10);
    EXPECT_EQ(edits.model().timing().project()->scenes[1].duration, TimeSpan::beats(1));
    EXPECT_EQ(edits.model().sceneLengthInBeats(), 1);
}

TEST(ProjectEdits, aNameOfWhiteSpaceChangesNothingAndAnotherIsTrimmed)
{
    ProjectEditsRig edits;
    edits.model().renameScene("b", " \n\t");
    edits.rig.advance(1300ms);
    EXPECT_TRUE(edits.recorded().empty());
    edits.model().renameScene("b", "  Opening\n");
    EXPECT_EQ(edits.model().timing().sceneName("b"), "Opening");
}

} // namespace
} // namespace zoetra
