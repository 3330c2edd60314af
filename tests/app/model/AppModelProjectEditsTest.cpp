/*
 * Checks what project-wide edits, of the music or of the list of scenes, leave in the version
 * history, in the selection and on the playhead. Each case builds its own rig, edits through the
 * model and advances the rig's time so that waiting work can run. The fake history then holds the
 * recorded checkpoints and the undo and redo moves, which are compared as text. The rig clears the
 * checkpoints once its setup is done, so those a test reads come from its own edit.
 */
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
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
        // The analysis has to be in the folder before open(), since the music edits work on what
        // was loaded with the project.
        if (music)
            project.write("audio.json", musicWithBeats);
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"background":"#123456","layers":[]})");
        model().open(project.root(), true);
        model().setSelectedSceneID("b");
        rig.advance(1s);
        // The second of rig time lets the work started by opening and selecting run first; its
        // checkpoints would otherwise be taken for those of the edit under test.
        history().checkpoints.clear();
        rig.trace.clear();
    }
    AppModel& model() { return rig.model(); }
    // Gives the newest history the rig made. It needs an opened project, because back() on an
    // empty list is undefined.
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    // Joins message and scope of each checkpoint, as in "Removed music @ project"; one without a
    // scope ends in "-".
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> messages;
        for (const auto& checkpoint : rig.histories.back()->checkpoints)
            messages.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return messages;
    }
    const std::vector<std::string>& order() { return model().openProject().project()->timeline.scenes; }

    // Declared before the rig, so it is built first and destroyed last and outlives the model that
    // has its project open.
    test::ProjectFixture project{{{"a", 2000, "[]", ""}, {"b", 2000, "[]", ""}, {"c", 2000, "[]", ""}}};
    test::ModelRig rig;
};

TEST(ProjectEdits, eachMusicEditIsRecordedAtOnceAndKeepsTheSelection)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::string version;
    };
    const Case cases[] = {
        {"remove music", [](AppModel& m) { m.music().removeMusic(); }, "Removed music @ project"},
        {"music start", [](AppModel& m) { m.music().setMusicOffset(0.25); }, "Moved music start @ project"},
        {"bar", [](AppModel& m) { m.music().shiftDownbeats(1); }, "Shifted the bar @ project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectEditsRig edits(true);
        c.edit(edits.model());
        // Just 10 ms pass, so an edit that waited longer for quiet would leave the list empty at
        // the next check.
        edits.rig.advance(10ms);
        ASSERT_FALSE(edits.recorded().empty());
        EXPECT_EQ(edits.recorded().back(), c.version);
        EXPECT_EQ(edits.model().selection().sceneId(), "b");
        EXPECT_EQ(edits.model().editHistory().error(), std::nullopt);
    }
}

// ---- Scene edits in the model ----

TEST(ProjectEdits, rightAfterAChangeOfTheSceneListUndoAndRedoTakeItBackUntilThePersonTurnsElsewhere)
{
    struct Change {
        const char* name;
        std::function<void(AppModel&)> change;
    };
    const Change changes[] = {
        {"delete", [](AppModel& m) { m.sceneEdits().deleteScene("c"); }},
        {"duplicate", [](AppModel& m) { m.sceneEdits().duplicateScene("a"); }},
        {"move", [](AppModel& m) { m.sceneEdits().moveScene("c", 0); }},
        {"add", [](AppModel& m) { m.sceneEdits().addScene(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ProjectEditsRig edits;
        c.change(edits.model());
        edits.rig.advance(10ms);
        edits.model().navigation().undo();
        edits.rig.advance(10ms);
        edits.model().navigation().redo();
        edits.rig.advance(10ms);
        // Both moves name the project although the chat is in the scene scope, because nothing
        // came between the change of the list and them.
        EXPECT_EQ(edits.history().moves, (std::vector<std::string>{"undo project", "redo project"}));
    }

    struct Turn {
        const char* name;
        std::function<void(AppModel&)> turn;
        std::string undo;
    };
    // After each of these the next undo belongs to a scene again: to "a" once that is chosen, and
    // to "b" in the other two cases, where the selection has not moved.
    const Turn turns[] = {
        {"another scene chosen", [](AppModel& m) { m.setSelectedSceneID("a"); }, "undo scene:a"},
        {"the chat switched away and back",
         [](AppModel& m) {
             // The scope ends where it began, so the passing visit to the project chat is all that
             // sets this case apart from no turn at all.
             m.setChatScope(ChatScope::project);
             m.setChatScope(ChatScope::scene);
         },
         "undo scene:b"},
        {"the scene on screen edited", [](AppModel& m) { m.sceneEdits().renameScene("b", "Renamed"); }, "undo scene:b"},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        ProjectEditsRig edits;
        edits.model().sceneEdits().moveScene("c", 0);
        edits.rig.advance(10ms);
        t.turn(edits.model());
        edits.model().navigation().undo();
        edits.rig.advance(10ms);
        EXPECT_EQ(edits.history().moves, std::vector<std::string>{t.undo});
    }
}

TEST(ProjectEdits, theSceneAnEditSelectsIsShownFromItsStart)
{
    ProjectEditsRig edits;
    edits.model().playback().seekScene(1.5);
    edits.model().sceneEdits().deleteScene("b");
    edits.rig.advance(10ms);
    // From a, b, c the selection moves on to the scene after the deleted one. The old time 1.5
    // would also fit into the 2 s of "c", so fitting the time to the scene could not explain the 0
    // below.
    EXPECT_EQ(edits.model().selection().sceneId(), "c");
    EXPECT_EQ(edits.model().playback().playhead(), 0);
}

} // namespace
} // namespace zoetra
