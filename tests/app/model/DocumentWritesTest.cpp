// The one road of the user's own document changes, alone: the real timing
// and history over a fake version history, on a project of two scenes on disk.
#include "app/model/DocumentWrites.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <set>

namespace zoetra::documentWritesTest {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

/// A layer "title" in scene "intro" and a whole-video layer "badge", with the
/// project's history open.
struct DocumentWritesTest : ::testing::Test, test::HistoryOverFakes {
    // The documents are written and loaded before the history opens on their folder; advancing by
    // 0 ms then runs whatever the opening made due at once.
    DocumentWritesTest()
    {
        open();
        history.open(project.root());
        timers->advance(0ms);
    }
    /// Writes the documents afresh and loads them.
    void open()
    {
        // Called again by the cases, this also undoes what an earlier case wrote to these two
        // files. Others, such as brief.json, are left as they are.
        project.write("timeline.json",
                      R"({"version":1,"name":"Writes","fps":30,"width":1920,"height":1080,"scenes":["intro","outro"],)"
                      R"("audio":[],"layers":[{"id":"badge","type":"Text","props":{}}]})");
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","duration":{"ms":2000},"layers":[{"id":"title","type":"Text","props":{}}]})");
        openProject.reload(project.root());
    }
    /// The versions recorded so far, as "message @ scope".
    Texts recorded() const
    {
        Texts texts;
        // made.back() is the version history created last; a version without a scope would show as
        // "-".
        for (const test::FakeVersionHistory::Recorded& version : made.back()->checkpoints)
            texts.push_back(version.message + " @ " + version.scope.value_or("-"));
        return texts;
    }
    /// The files as they are now, to tell that nothing was written.
    Texts files() const
    {
        // Covers the timeline, which holds "badge", and the intro scene, which holds "title": the
        // two documents that the layer edits aim at.
        return {test::readFile(project.root() / "timeline.json"),
                test::readFile(project.root() / "scenes/intro/scene.json")};
    }
    // Captures its arguments by value, because the returned edit runs after this call is over.
    // With an unknown layer the edit fails, which the failing cases rely on.
    static DocumentWrites::SceneEdit moveTo(std::string layerId, double x)
    {
        return [layerId, x](SceneEditor& editor) { editor.setLayerField(layerId, "x", JSONValue(x)); };
    }

    // The order matters: writes is built from openProject and from the history of the base class,
    // so both have to exist before it.
    test::ProjectFixture project;
    OpenProject openProject;
    DocumentWrites writes{openProject, history};
};

TEST_F(DocumentWritesTest, eachWriteIsQueuedOrRecordedUnderItsScopeAndShownAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(DocumentWrites&)> write;
        Texts atOnce;     ///< the versions recorded right after the write
        Texts whenQuiet;  ///< the versions once the manual edits were quiet
    };
    // Layer edits wait until the manual edits have been quiet, so nothing is recorded at once for
    // them. A change applied as a version is there immediately and must not appear a second time
    // after the quiet time.
    const Case cases[] = {
        {"a scene edit, under the scene's scope",
         [](DocumentWrites& w) { w.editScene("intro", "Moved", moveTo("title", 10)); }, {}, {"Moved @ scene:intro"}},
        {"a whole-video layer's edit, under the project",
         [](DocumentWrites& w) { w.editVideoLayers("Moved", moveTo("badge", 10)); }, {}, {"Moved @ project"}},
        {"an edit that changes nothing", [](DocumentWrites& w) { w.editScene("intro", "Moved", [](SceneEditor&) {}); },
         {}, {}},
        {"a change recorded as a version at once",
         [](DocumentWrites& w) {
             w.applyAsVersion("Renamed the video", [](const std::filesystem::path& root) {
                 test::writeFile(root / "brief.json", R"({"title":"Renamed"})");
                 return DocumentChanges{};
             });
         },
         {"Renamed the video @ project"}, {"Renamed the video @ project"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Drops the versions of the cases before, so the comparison sees those of one write.
        made.back()->checkpoints.clear();
        c.write(writes);
        // Runs what is due now without moving the clock, which separates versions recorded at once
        // from queued ones.
        timers->advance(0ms);
        EXPECT_EQ(recorded(), c.atOnce);
        timers->advance(EditHistory::quietTime + 100ms);
        EXPECT_EQ(recorded(), c.whenQuiet);
        EXPECT_FALSE(history.error());
    }
    // 42 differs from the 10 used in the cases, so a value left from them can't pass for this
    // write.
    writes.editScene("intro", "Moved", moveTo("title", 42));
    writes.reloadQuietly();
    EXPECT_EQ(openProject.scenes().front().layer("title")->x, 42) << "a reload shows the write";
}

TEST_F(DocumentWritesTest, aFailedWriteBecomesTheHistorysErrorAndRecordsNothing)
{
    struct Case {
        const char* name;
        std::function<void(DocumentWrites&)> write;
        std::string error;
    };
    // Both cases of a missing layer end in the same text, since whole-video layers are edited
    // through a SceneEditor too.
    const Case cases[] = {
        {"a scene edit of a missing layer",
         [](DocumentWrites& w) { w.editScene("intro", "Moved", moveTo("ghost", 1)); },
         "No layer \"ghost\" in this scene"},
        {"a whole-video edit of a missing layer",
         [](DocumentWrites& w) { w.editVideoLayers("Moved", moveTo("ghost", 1)); }, "No layer \"ghost\" in this scene"},
        {"a change that throws",
         [](DocumentWrites& w) {
             w.applyAsVersion("Broke", [](const std::filesystem::path&) -> DocumentChanges {
                 throw std::runtime_error("Disk full");
             });
         },
         "Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // An error stays until it is dismissed; without this, the one from the case before could
        // satisfy the check below.
        history.dismissError();
        made.back()->checkpoints.clear();
        // Taken after the documents were written afresh, as the state a failed write has to leave
        // untouched.
        const Texts before = files();
        c.write(writes);
        EXPECT_EQ(history.error(), c.error);
        EXPECT_EQ(files(), before);
        timers->advance(EditHistory::quietTime + 100ms);
        EXPECT_EQ(recorded(), Texts{});
    }
    // apply does not let the exception out: it answers false, so the caller learns of the failure
    // from the result.
    EXPECT_FALSE(writes.apply([](const std::filesystem::path&) -> DocumentChanges { throw std::runtime_error("Disk full"); }));
}

/// Another process writes a document right after the program's own edit of
/// it: the open project shows the edit as written, and the outside bytes stay
/// news for the file loop, never taken for the program's own write.
TEST_F(DocumentWritesTest, anOutsideWriteRightAfterAnEditIsNotTakenForTheProgramsOwn)
{
    using Edit = std::function<DocumentChanges(const std::filesystem::path& root, const Project& project)>;
    struct Case {
        const char* name;
        Edit edit;
        std::string path;
    };
    const Case cases[] = {
        {"a scene list edit",
         [](const std::filesystem::path&, const Project& p) { return ProjectEditor::moveScene("outro", 0, p); },
         "timeline.json"},
        {"a music edit", [](const std::filesystem::path& root, const Project&) { return MusicEdits::setOffset(1, root); },
         "audio.json"},
        {"a card edit",
         [](const std::filesystem::path& root, const Project&) {
             return StoryboardEditor::setCardField("intro", "purpose", "Hook", false, root);
         },
         std::string(Storyboard::fileName)},
    };
    for (const Case& c : cases) {
        // The edit runs once alone, where the file on disk is the program's own write, and once
        // with other bytes written over it.
        for (const bool outside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (outside ? ", written over from outside" : ", alone"));
            // Written again for each round, since the round before may have put outside bytes in
            // them and open() restores only the timeline and the intro scene. It comes before
            // open(), so that the load finds them in place.
            project.write("audio.json", R"({"offset":0,"beats":[0.5,1],"downbeats":[0.5]})");
            project.write(std::string(Storyboard::fileName),
                          R"({"status":"draft","targetSeconds":4,"cards":[{"id":"intro","title":"I"}]})");
            open();
            // Read after open(), which itself loads the project, so an equal count below means
            // that apply added no load.
            const int loads = openProject.loads();
            ASSERT_TRUE(writes.apply([&](const std::filesystem::path& root) {
                DocumentChanges written = c.edit(root, *openProject.project());
                // The outside write lands after the edit has returned its changes and before apply
                // receives them, so the changes and the bytes on disk already disagree when apply
                // starts on them.
                if (outside)
                    project.write(c.path, R"({"outside":true})");
                return written;
            }));
            // Alone, the file counts as the program's own write. With outside bytes on disk it
            // must not, or that change would be passed over as already known.
            EXPECT_EQ(openProject.holdsOwnWrite(c.path), !outside);
            EXPECT_EQ(openProject.loads(), loads) << "the edit is shown as written, without a load";
        }
    }
}

TEST_F(DocumentWritesTest, withoutAProjectNothingIsWritten)
{
    open();
    const Texts before = files();
    // Never loaded, but paired with the fixture's open history, so a version or an error produced
    // by mistake would show there.
    OpenProject closed;
    DocumentWrites nowhere{closed, history};
    // Tells whether the change was called at all: without a project, a write has to stop before
    // running it, not merely drop its result.
    bool changeRan = false;
    const auto change = [&changeRan](const std::filesystem::path&) {
        changeRan = true;
        return DocumentChanges{};
    };
    nowhere.editScene("intro", "Moved", moveTo("title", 10));
    nowhere.editVideoLayers("Moved", moveTo("badge", 10));
    nowhere.reloadQuietly();
    EXPECT_FALSE(nowhere.apply(change));
    nowhere.applyAsVersion("Changed", change);
    // Gives a wrongly queued edit the time to be recorded before the checks look for it.
    timers->advance(EditHistory::quietTime + 100ms);
    EXPECT_FALSE(changeRan);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(recorded(), Texts{});
    EXPECT_FALSE(history.error());
}

} // namespace zoetra::documentWritesTest
