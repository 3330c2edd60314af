/*
 * Runs scene edits on real project folders and checks what they leave on disk. Most tests build a
 * small folder, load it as a Project, call one ProjectEditor method and then read the files again,
 * comparing the scene order or the exact text with a golden file. The Project handed to an edit is
 * a snapshot, while the folder is what gets changed, so a chain of edits loads the project anew
 * for each step. Two tests build the Project by hand, because their scene order is one the loader
 * would refuse. Refused edits are checked by their message and by the files staying as they were.
 */
#include "kit/core/editing/ProjectEditor.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const fs::path goldens = test::fixture("core/fixtures/project-editor");

// The uneven spacing and the extra member agentNote are deliberate input: the golden files fix
// what a rewrite makes of both, so tidying this text weakens those comparisons.
const std::string handWrittenTimeline =
    R"({"version":1,"name":"Demo","fps":30,"width":1920,"height":1080,
  "scenes":["scene-1","scene-2"], "audio":[], "agentNote": {"keep": true}})";

/// A project folder with two scenes; scene-1 has a name and a source file.
struct Fixture {
    test::TemporaryFolder folder;

    explicit Fixture(const std::string& timeline = handWrittenTimeline)
    {
        writeFile(folder.path() / "timeline.json", timeline);
        writeFile(folder.path() / "scenes/scene-1/scene.json",
                  R"({"id": "scene-1", "name": "Intro", "duration": 4000, "layers": [{"id": "t", "type": "Text"}]})");
        writeFile(folder.path() / "scenes/scene-1/src/index.js", "export default 1;\n");
        // With no name and a length in beats, scene-2 serves as the nameless source in the
        // duplication test.
        writeFile(folder.path() / "scenes/scene-2/scene.json", R"({"id": "scene-2", "duration": {"beats": 8}})");
    }
    // Reads the folder on each call, so an edit starts from whatever the previous one wrote.
    Project project() const { return Project::load(folder.path()); }
    std::string timeline() const { return readFile(folder.path() / "timeline.json"); }
    // Goes through the full loader, so it also throws if a listed scene has no readable
    // scene.json.
    std::vector<std::string> order() const { return Project::load(folder.path()).timeline.scenes; }
};

void expectGolden(const std::string& name, const std::string& text)
{
    const auto path = goldens / (name + ".json");
    // Setting the variable to any value, even an empty one, rewrites the golden file first. The
    // comparison below then reads back the same text, so such a run proves nothing about the
    // output.
    if (std::getenv("ZOETRA_WRITE_GOLDENS"))
        writeFile(path, text);
    EXPECT_EQ(text, readFile(path)) << name;
}

using Order = std::vector<std::string>;

TEST(ProjectEditor, addsScenesWhereAsked)
{
    {
        Fixture f;
        // The new scene goes after index 0, between the two existing ones.
        EXPECT_EQ(ProjectEditor::addScene(f.project(), "Scene 3", TimeSpan::beats(8), std::nullopt, 0).id, "scene-3");
        EXPECT_EQ(f.order(), (Order{"scene-1", "scene-3", "scene-2"}));
        expectGolden("added-scene", readFile(f.folder.path() / "scenes/scene-3/scene.json"));
        expectGolden("added-timeline", f.timeline());
    }
    // The new scene lands at after + 1, limited to the ends of the list: -1 gives 0, the front; 1
    // gives 2, the end; 99 is cut back to the end. No index also appends.
    const std::pair<std::optional<long long>, Order> placements[] = {
        {std::nullopt, {"scene-1", "scene-2", "scene-3"}},
        {1, {"scene-1", "scene-2", "scene-3"}},
        {99, {"scene-1", "scene-2", "scene-3"}},
        {-1, {"scene-3", "scene-1", "scene-2"}},
    };
    for (const auto& [after, order] : placements) {
        Fixture f;
        ProjectEditor::addScene(f.project(), "S", TimeSpan::ms(500), "#000", after);
        EXPECT_EQ(f.order(), order);
    }
    Fixture f;
    // The folder scene-3 is on disk but not in the timeline. Its number still counts as taken,
    // otherwise a new scene would be written into a folder that already exists.
    fs::create_directories(f.folder.path() / "scenes/scene-3");
    EXPECT_EQ(ProjectEditor::nextSceneID(f.project(), "scene"), "scene-4");
    EXPECT_EQ(ProjectEditor::addScene(f.project(), "Four", TimeSpan::bars(1), "#112233").id, "scene-4");
    expectGolden("added-scene-with-background", readFile(f.folder.path() / "scenes/scene-4/scene.json"));
    // JSON has no form for NaN, so encoding the scene fails. With scene-3 and scene-4 taken the
    // new id would have been scene-5, and no such folder may be left behind.
    EXPECT_THROW(ProjectEditor::addScene(f.project(), "Bad", TimeSpan::ms(std::numeric_limits<double>::quiet_NaN())),
                 JSONValue::EncodeError);
    EXPECT_FALSE(fs::exists(f.folder.path() / "scenes/scene-5"));
}

TEST(ProjectEditor, addsASceneUnderAGivenIdOnlyWhenItCanNameANewFolder)
{
    struct Case {
        const char* name;
        std::string id;
        // Empty when the call is expected to succeed.
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"a free id", "intro", std::nullopt},
        {"an id in the order", "scene-2", "A scene \"scene-2\" already exists"},
        {"an id whose folder exists", "orphan", "A scene \"orphan\" already exists"},
        {"a path", "../outside", "\"../outside\" can't name a scene folder"},
        {"nothing", "", "\"\" can't name a scene folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Exists only as a folder, so this case is caught by looking at the disk and not at the
        // order.
        fs::create_directories(f.folder.path() / "scenes/orphan");
        const std::string timeline = f.timeline();
        // Both outcomes share this block: an unexpected success fails at the check that no error
        // was expected, and an unexpected exception fails when its text is compared with "no
        // error".
        try {
            EXPECT_EQ(ProjectEditor::addScene(f.project(), "Intro", TimeSpan::ms(4000), std::nullopt, std::nullopt, c.id).id,
                      c.id);
            EXPECT_FALSE(c.error);
            EXPECT_EQ(f.order(), (Order{"scene-1", "scene-2", c.id}));
            EXPECT_TRUE(fs::exists(f.folder.path() / "scenes" / c.id / "scene.json"));
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), c.error.value_or("no error"));
            EXPECT_EQ(f.timeline(), timeline) << "nothing is written";
        }
    }
}

TEST(ProjectEditor, duplicatesAWholeSceneFolder)
{
    Fixture f;
    // The copy takes the next free number and stands directly after its source, not at the end.
    EXPECT_EQ(ProjectEditor::duplicateScene("scene-1", f.project()).id, "scene-3");
    EXPECT_EQ(f.order(), (Order{"scene-1", "scene-3", "scene-2"}));
    expectGolden("duplicated-scene", readFile(f.folder.path() / "scenes/scene-3/scene.json"));
    // Shows that files beside scene.json are copied too.
    EXPECT_EQ(readFile(f.folder.path() / "scenes/scene-3/src/index.js"), "export default 1;\n");

    EXPECT_EQ(ProjectEditor::duplicateScene("scene-2", f.project()).id, "scene-4");
    EXPECT_EQ(f.order(), (Order{"scene-1", "scene-3", "scene-2", "scene-4"}));
    expectGolden("duplicated-nameless-scene", readFile(f.folder.path() / "scenes/scene-4/scene.json"));
}

TEST(ProjectEditor, deletesAndMovesScenesInTheFileOrder)
{
    {
        // The loader refuses a number among the scene ids, so this file can't be turned into a
        // Project; the stale one below is filled in by hand.
        Fixture f(R"({"version":1,"name":"D","fps":30,"width":2,"height":2,"audio":[],"scenes":["scene-1","scene-2","scene-1", 5]})");
        Project loaded; // the order as loaded before an agent repeated scene-1 and added a number
        loaded.root = f.folder.path();
        loaded.timeline.scenes = {"scene-1", "scene-2"};
        // The edit has to work on the order in the file, not on the loaded copy; the golden file
        // fixes what becomes of the repeated id and the number.
        ProjectEditor::deleteScene("scene-1", loaded);
        expectGolden("deleted-timeline", f.timeline());
        EXPECT_FALSE(fs::exists(f.folder.path() / "scenes/scene-1"));
        EXPECT_TRUE(fs::exists(f.folder.path() / "scenes/scene-2/scene.json"));
    }
    // The index is the wanted final position, limited to the list: with two scenes 5 becomes 1 and
    // -3 becomes 0.
    const std::pair<long long, Order> moves[] = {{0, {"scene-2", "scene-1"}}, {5, {"scene-1", "scene-2"}}, {-3, {"scene-2", "scene-1"}}};
    for (const auto& [index, order] : moves) {
        Fixture f;
        ProjectEditor::moveScene("scene-2", index, f.project());
        EXPECT_EQ(f.order(), order);
    }
    Fixture f;
    ProjectEditor::moveScene("scene-1", 0, f.project()); // unchanged order, rewritten in the program's layout
    expectGolden("moved-in-place-timeline", f.timeline());
}

TEST(ProjectEditor, refusalsTouchNothing)
{
    // Only scene-1 is listed. The fixture still writes a scene-2 folder, which doesn't count as a
    // second scene.
    Fixture f(R"({"version":1,"name":"D","fps":30,"width":2,"height":2,"audio":[],"scenes":["scene-1"]})");
    const std::string before = f.timeline();
    const Project project = f.project();
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { ProjectEditor::deleteScene("scene-1", project); }, "A project needs at least one scene"},
        {[&] { ProjectEditor::deleteScene("scene-9", project); }, "No scene \"scene-9\" in this project"},
        {[&] { ProjectEditor::duplicateScene("scene-9", project); }, "No scene \"scene-9\" in this project"},
        {[&] { ProjectEditor::moveScene("scene-9", 0, project); }, "No scene \"scene-9\" in this project"},
        {[&] { ProjectEditor::setTransition("scene-9", std::nullopt, project); }, "No scene \"scene-9\" in this project"},
    };
    for (const auto& [operation, text] : cases) {
        try {
            operation();
            ADD_FAILURE() << text;
        } catch (const EditError& error) {
            EXPECT_EQ(error.description(), text);
        }
        EXPECT_EQ(f.timeline(), before);
        EXPECT_TRUE(fs::exists(f.folder.path() / "scenes/scene-1/src/index.js"));
    }
}

TEST(ProjectEditor, unsafeSceneIdsNeverBecomePaths)
{
    // The project sits one level down, so a path that climbs out of it lands in a folder this test
    // owns, where precious.txt would show the damage.
    test::TemporaryFolder outer;
    const fs::path root = outer.path() / "project";
    writeFile(outer.path() / "precious.txt", "keep me");
    writeFile(root / "timeline.json", handWrittenTimeline);
    writeFile(root / "scenes/scene-1/scene.json", R"({"id": "scene-1", "duration": 1000})");
    Project project;
    project.root = root;
    for (const std::string id : {"..", "../..", "scene-1/..", ".", ""}) {
        // Listing the id keeps the refusal from being the one for an unknown scene, and scene-1
        // beside it rules out the one for the last scene. What remains is the check of the id
        // itself.
        project.timeline.scenes = {"scene-1", id};
        EXPECT_THROW(ProjectEditor::deleteScene(id, project), EditError) << id;
        EXPECT_THROW(ProjectEditor::duplicateScene(id, project), EditError) << id;
    }
    EXPECT_EQ(readFile(outer.path() / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::exists(root / "scenes/scene-1/scene.json"));
    EXPECT_EQ(readFile(root / "timeline.json"), handWrittenTimeline);
}

TEST(ProjectEditor, setsAndRemovesTransitions)
{
    Fixture f;
    ProjectEditor::setTransition("scene-1", Timeline::Transition{"crossfade", TimeSpan::beats(1)}, f.project());
    expectGolden("transition-set-timeline", f.timeline());
    EXPECT_EQ(f.project().timeline.transitions->at("scene-1"), (Timeline::Transition{"crossfade", TimeSpan::beats(1)}));
    ProjectEditor::setTransition("scene-1", std::nullopt, f.project());
    expectGolden("transition-removed-timeline", f.timeline());
    // Removing a transition that was never set must give the same file as before.
    ProjectEditor::setTransition("scene-2", std::nullopt, f.project());
    expectGolden("transition-removed-timeline", f.timeline());
}

} // namespace
} // namespace zoetra
