// The scene list and the selected scene's own properties, alone on fakes: the
// open project's timing over a fixture folder, the history over a fake, and
// the builds over a recording builder, on virtual time.
#include "app/model/SceneEdits.hpp"

#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra::sceneEditsTest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

/// Beats every 0.5 s for 12 s: a 2 s scene holds 4 of them.
constexpr const char* musicWithBeats =
    R"({"file":"assets/audio/song.m4a","bpm":120,"beats":[0,0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5,6,6.5,7,7.5,8,8.5,9,9.5,10,10.5,11,11.5],"downbeats":[0,2,4,6,8,10]})";

/// The scene edits of a project of three 2 s scenes a, b and c with "b"
/// selected ("b" with the background #123456); with `music`, the project has
/// beats. The scenes the edits ask to show are noted and selected.
struct SceneEditsRig : test::HistoryOverFakes {
    explicit SceneEditsRig(bool music = false)
    {
        if (music)
            project.write("audio.json", musicWithBeats);
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"background":"#123456","layers":[]})");
        openProject.reload(project.root());
        history.open(project.root());
        selection.selectScene("b");
        advance(0ms);
        versions().checkpoints.clear();
    }

    void advance(std::chrono::nanoseconds step) { timers->advance(step); }
    test::FakeVersionHistory& versions() { return *made.back(); }
    /// The recorded versions as "message @ scope" ("-" for the project without a scope).
    Texts recorded() const
    {
        Texts texts;
        for (const test::FakeVersionHistory::Recorded& checkpoint : made.back()->checkpoints)
            texts.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return texts;
    }
    const Texts& order() const { return openProject.project()->timeline.scenes; }
    bool built(const std::string& sceneId) const
    {
        return std::find(record->builds.begin(), record->builds.end(), sceneId) != record->builds.end();
    }

    test::ProjectFixture project{{{"a", 2000, "[]", ""}, {"b", 2000, "[]", ""}, {"c", 2000, "[]", ""}}};
    OpenProject openProject;
    DocumentWrites documents{openProject, history};
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    std::shared_ptr<test::FakeSceneBuilder::Record> record = std::make_shared<test::FakeSceneBuilder::Record>();
    Builds builds{std::make_unique<test::FakeSceneBuilder>(record), timers,
                  [](Project, std::string, double, int) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    Texts shown;
    SceneEdits edits{openProject, selection, documents, history, builds, [this](std::string sceneId) {
                         shown.push_back(sceneId);
                         selection.selectScene(std::move(sceneId));
                     }};
};

TEST(SceneEdits, eachEditIsLabelledRecordedAtOnceOrQueuedAndSelects)
{
    struct Case {
        const char* name;
        std::function<void(SceneEdits&)> edit;
        std::string version;
        bool atOnce;
        std::optional<std::string> shown; ///< "new" for the scene placed after "b"
    };
    const Case cases[] = {
        {"add", [](SceneEdits& e) { e.addScene(); }, "Added scene @ project", true, "new"},
        {"duplicate", [](SceneEdits& e) { e.duplicateScene("b"); }, "Duplicated scene @ project", true, "new"},
        {"delete", [](SceneEdits& e) { e.deleteScene("b"); }, "Deleted scene @ project", true, "c"},
        {"move", [](SceneEdits& e) { e.moveScene("a", 2); }, "Reordered scenes @ project", true, std::nullopt},
        {"transition", [](SceneEdits& e) { e.setTransition("a", "crossfade", 2); }, "Changed transition @ project",
         true, std::nullopt},
        {"no transition", [](SceneEdits& e) { e.setTransition("a", std::nullopt, 2); },
         "Removed transition @ project", true, std::nullopt},
        {"rename", [](SceneEdits& e) { e.renameScene("b", "  Opening\n"); }, "Renamed scene @ scene:b", false,
         std::nullopt},
        {"background", [](SceneEdits& e) { e.setSceneBackground("#abcdef"); }, "Changed background @ scene:b", false,
         std::nullopt},
        {"length", [](SceneEdits& e) { e.changeSceneLength(2); }, "Changed scene length @ scene:b", false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneEditsRig rig(true);
        c.edit(rig.edits);
        rig.advance(10ms);
        EXPECT_EQ(rig.recorded().empty(), !c.atOnce);
        rig.advance(1300ms);
        ASSERT_FALSE(rig.recorded().empty());
        EXPECT_EQ(rig.recorded().back(), c.version);
        const std::optional<std::string> shown = c.shown == "new" ? std::optional(rig.order()[2]) : c.shown;
        EXPECT_EQ(rig.shown, shown ? Texts{*shown} : Texts{});
        EXPECT_EQ(rig.selection.sceneId(), shown.value_or("b"));
        if (c.shown == "new") {
            EXPECT_NE(shown, "c");
        }
        EXPECT_EQ(rig.history.error(), std::nullopt);
    }
}

TEST(SceneEdits, aNewSceneFollowsTheSelectedOneWithItsBackgroundAndIsBuilt)
{
    struct Case {
        bool music;
        TimeSpan length;
    };
    for (const Case& c : {Case{false, TimeSpan::ms(4000)}, Case{true, TimeSpan::beats(8)}}) {
        SCOPED_TRACE(c.music ? "with beats" : "without beats");
        SceneEditsRig rig(c.music);
        rig.edits.addScene();
        ASSERT_EQ(rig.order().size(), 4u);
        const std::string added = rig.order()[2];
        const SceneDocument& document = rig.openProject.project()->scenes[2];
        EXPECT_EQ(document.name, "Scene 4");
        EXPECT_EQ(document.duration, c.length);
        EXPECT_EQ(rig.openProject.scenes()[2].background, "#123456");
        EXPECT_EQ(rig.selection.sceneId(), added);
        rig.advance(10ms);
        EXPECT_TRUE(rig.built(added));
    }
}

TEST(SceneEdits, deletingASceneSelectsTheNextElseThePreviousOne)
{
    struct Case {
        std::string deleted;
        std::string selectedBefore;
        std::string selectedAfter;
    };
    const Case cases[] = {{"b", "a", "c"}, {"b", "c", "c"}, {"c", "a", "b"}, {"a", "c", "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delete " + c.deleted + " with " + c.selectedBefore + " selected");
        SceneEditsRig rig;
        rig.selection.selectScene(c.selectedBefore);
        rig.edits.deleteScene(c.deleted);
        rig.advance(10ms);
        EXPECT_EQ(rig.selection.sceneId(), c.selectedAfter);
        EXPECT_FALSE(std::filesystem::exists(rig.project.root() / "scenes" / c.deleted));
        EXPECT_EQ(rig.order().size(), 2u);
    }
}

TEST(SceneEdits, aFailedChangeIsReportedAndNothingIsRecordedOrSelected)
{
    {
        SCOPED_TRACE("the only scene deleted");
        SceneEditsRig rig;
        rig.project.writeScenes({{"a", 2000, "[]", ""}});
        rig.openProject.reload(rig.project.root());
        rig.edits.deleteScene("a");
        rig.advance(10ms);
        EXPECT_EQ(rig.history.error(), "A project needs at least one scene");
        EXPECT_TRUE(std::filesystem::exists(rig.project.root() / "scenes/a/scene.json"));
        for (const std::string& version : rig.recorded())
            EXPECT_NE(version, "Deleted scene @ project");
        EXPECT_TRUE(rig.shown.empty());
    }
    {
        SCOPED_TRACE("a missing scene duplicated");
        SceneEditsRig rig;
        rig.edits.duplicateScene("missing");
        rig.advance(10ms);
        EXPECT_EQ(rig.history.error(), "No scene \"missing\" in this project");
        EXPECT_TRUE(rig.recorded().empty());
        EXPECT_TRUE(rig.shown.empty());
        EXPECT_EQ(rig.selection.sceneId(), "b");
    }
}

TEST(SceneEdits, aDeletionFirstRecordsTheEditsMadeSinceTheLastVersion)
{
    SceneEditsRig rig;
    rig.edits.setSceneBackground("#abcdef");
    rig.edits.deleteScene("c");
    rig.advance(10ms);
    EXPECT_EQ(rig.recorded(), (Texts{"Changed background @ scene:b", "Edits @ -", "Deleted scene @ project"}));
}

TEST(SceneEdits, leavingTheProjectCancelsTheBuildOfTheSceneAnEditShows)
{
    SceneEditsRig rig;
    rig.record->gates["a"].push_back(Completion<Done>());
    const Completion<Done> gate = rig.record->gates["a"].front();
    rig.edits.editProject("Showed a", [](const Project&) { return SceneEdits::SceneListEdit{{}, "a"}; });
    rig.advance(10ms);
    ASSERT_TRUE(rig.built("a"));
    rig.edits.leaveProject();
    gate.resolve({});
    rig.advance(10ms);
    EXPECT_FALSE(rig.builds.versions().contains("a"));
}

TEST(SceneEdits, aTransitionLastsItsBeatsOrHalfASecondEachWithoutBeats)
{
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "with beats" : "without beats");
        SceneEditsRig rig(music);
        rig.edits.setTransition("a", "crossfade", 2);
        const auto transition = rig.openProject.transition("a");
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->type, "crossfade");
        EXPECT_EQ(transition->dur, music ? TimeSpan::beats(2) : TimeSpan::ms(1000));
        EXPECT_EQ(rig.openProject.transition("b"), std::nullopt);

        rig.edits.setTransition("a", std::nullopt, 2);
        EXPECT_EQ(rig.openProject.transition("a"), std::nullopt);
    }
}

TEST(SceneEdits, theSceneLengthCountsWholeBeats)
{
    struct Case {
        const char* duration;
        long long beats;
    };
    const Case cases[] = {{R"({"ms":2000})", 4}, {R"({"beats":7.6})", 8}, {R"({"beats":4})", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        SceneEditsRig rig(true);
        rig.project.write("scenes/b/scene.json",
                          std::string(R"({"id":"b","duration":)") + c.duration + R"(,"layers":[]})");
        rig.openProject.reload(rig.project.root());
        EXPECT_EQ(rig.edits.sceneLengthInBeats(), c.beats);
    }
    SceneEditsRig rig(true);
    rig.selection.selectScene(std::nullopt);
    EXPECT_EQ(rig.edits.sceneLengthInBeats(), 0);
}

TEST(SceneEdits, aSceneNeverGetsShorterThanOneBeat)
{
    SceneEditsRig rig(true);
    rig.project.write("scenes/b/scene.json", R"({"id":"b","duration":{"beats":4},"layers":[]})");
    rig.openProject.reload(rig.project.root());
    rig.edits.changeSceneLength(-10);
    EXPECT_EQ(rig.openProject.project()->scenes[1].duration, TimeSpan::beats(1));
    EXPECT_EQ(rig.edits.sceneLengthInBeats(), 1);
}

TEST(SceneEdits, aNameOfWhiteSpaceChangesNothingAndAnotherIsTrimmed)
{
    SceneEditsRig rig;
    rig.edits.renameScene("b", " \n\t");
    rig.advance(1300ms);
    EXPECT_TRUE(rig.recorded().empty());
    rig.edits.renameScene("b", "  Opening\n");
    EXPECT_EQ(rig.openProject.sceneName("b"), "Opening");
}

} // namespace
} // namespace zoetra::sceneEditsTest
