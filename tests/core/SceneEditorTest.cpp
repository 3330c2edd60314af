/*
 * Applies scene edits to files in temporary folders and compares the resulting bytes, so member
 * order, spacing and untouched members count as much as values. Most tests go through
 * SceneEditor::update, which takes a root folder, a path relative to it and a callback, and
 * returns whether it wrote the file; the others build an editor from text and read its text back.
 * Successful edits are held against golden files, and after a failure or a no-op the file must
 * still have its starting bytes.
 */
#include "kit/core/editing/SceneEditor.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>

namespace zoetra::sceneEditorTest {
namespace {

using Change = SceneEditor::Change<TimeRef>;
using Edit = std::function<void(SceneEditor&)>;

const std::filesystem::path goldens = test::fixture("core/fixtures/scene-editor");

/// Runs `edit` through `update` on a copy of the hand-written input file and
/// gives the file's bytes afterwards.
std::string edited(const Edit& edit, bool expectWrite = true)
{
    test::TemporaryFolder folder;
    const auto path = folder.path() / "scene.json";
    test::writeFile(path, test::readFile(goldens / "input.json"));
    // A wrong return value is recorded without stopping, so the caller still compares the bytes.
    // With the default, an edit that only repeats what the input has would return false and fail
    // here.
    EXPECT_EQ(SceneEditor::update(folder.path(), "scene.json", edit), expectWrite);
    return test::readFile(path);
}

/// Compares with the golden file `name`; ZOETRA_WRITE_GOLDENS=1 rewrites it instead.
void expectGolden(const std::string& name, const std::string& text)
{
    const auto path = goldens / (name + ".json");
    // Only the presence of the variable counts, so a value of 0 rewrites too. The comparison below
    // then reads back what was just written and passes for whatever the editor produced.
    if (std::getenv("ZOETRA_WRITE_GOLDENS"))
        test::writeFile(path, text);
    EXPECT_EQ(text, test::readFile(path)) << name;
}

TEST(SceneEditor, eachEditTouchesOnlyItsOwnMembers)
{
    // The text is the stem of the golden file. nullopt removes a scene or layer member, while a
    // Change can set, remove or leave one, so a single call can treat in and out differently.
    // Index -1 must be accepted as a move, not refused.
    const std::pair<const char*, Edit> cases[] = {
        {"rename-scene", [](SceneEditor& s) { s.setSceneField("name", JSONValue("Opening")); }},
        {"scene-field-appended", [](SceneEditor& s) { s.setSceneField("background", JSONValue::object({{"z", 1}, {"a", 2}})); }},
        {"scene-field-removed", [](SceneEditor& s) { s.setSceneField("note", std::nullopt); }},
        {"duration", [](SceneEditor& s) { s.setDuration(TimeSpan::bars(2)); }},
        {"layer-field-set-twice", [](SceneEditor& s) { s.setLayerField("logo", "locked", true); s.setLayerField("logo", "locked", false); }},
        {"layer-field-removed", [](SceneEditor& s) { s.setLayerField("title", "x", std::nullopt); }},
        {"layer-prop-created", [](SceneEditor& s) { s.setLayerProp("logo", "src", JSONValue("logo.png")); }},
        {"layer-prop-replaced-and-removed", [](SceneEditor& s) { s.setLayerProp("title", "text", JSONValue("Hello")); s.setLayerProp("title", "size", std::nullopt); }},
        {"layer-window", [](SceneEditor& s) { s.setLayerWindow("title", Change::set(TimeRef::beat(4)), Change::set(TimeRef::cue("drop", TimeRef::Edge::end))); }},
        {"layer-window-remove-in", [](SceneEditor& s) { s.setLayerWindow("logo", Change::remove(), Change::set(TimeRef::ms(1500))); }},
        {"add-layer", [](SceneEditor& s) { s.addLayer({.id = "a", .type = "text", .props = {{"size", 2}, {"color", "#fff"}}, .x = 960, .y = 540}); }},
        {"add-layer-at", [](SceneEditor& s) { s.addLayer({.id = "b", .type = "Shape", .name = "Box", .in = TimeRef::start(), .out = TimeRef::marker("kick")}, 1); }},
        {"move-layer-last", [](SceneEditor& s) { s.moveLayer("title", 10); }},
        {"move-layer-first", [](SceneEditor& s) { s.moveLayer("logo", -1); }},
        {"duplicate-layer", [](SceneEditor& s) { EXPECT_EQ(s.duplicateLayer("title"), "title-2"); }},
        {"remove-layer", [](SceneEditor& s) { s.removeLayer("title"); }},
        {"set-cue", [](SceneEditor& s) { s.setCue("drop", std::nullopt, SceneEditor::Change<TimeSpan>::set(TimeSpan::beats(2)), SceneEditor::Change<std::string>::remove()); }},
        {"new-cue", [](SceneEditor& s) { s.setCue("rise", TimeRef::bar(3), {}, SceneEditor::Change<std::string>::set("linear")); }},
        {"remove-cue", [](SceneEditor& s) { s.removeCue("drop"); }},
    };
    for (const auto& [name, edit] : cases)
        expectGolden(name, edited(edit));
}

TEST(SceneEditor, anEditThatChangesNothingLeavesTheFileAlone)
{
    test::TemporaryFolder folder;
    const auto path = folder.path() / "scene.json";
    test::writeFile(path, test::readFile(goldens / "input.json"));
    struct stat before {};
    ::stat(path.c_str(), &before);
    // A modification time far in the past, 1,000,000 seconds after the epoch, makes a rewrite
    // visible even if it stores the same bytes.
    const timespec old{1'000'000, 0};
    const timespec times[2] = {old, old};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    // These edits ask for what the input already has, such as title at index 0 with x 10 and size
    // 2. They share one file, which works only because none of them may change it.
    for (const Edit& edit : std::initializer_list<Edit>{
             [](SceneEditor& s) { s.setLayerField("title", "x", 10); },
             [](SceneEditor& s) { s.moveLayer("title", 0); },
             [](SceneEditor& s) { s.setLayerProp("title", "size", 2); },
             [](SceneEditor& s) { s.setSceneField("missing", std::nullopt); },
             [](SceneEditor& s) { s.setLayerWindow("logo", Change::leave(), Change::leave()); },
         })
        EXPECT_FALSE(SceneEditor::update(folder.path(), "scene.json", edit));
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_mtim.tv_sec, old.tv_sec);
    EXPECT_EQ(test::readFile(path), test::readFile(goldens / "input.json"));
}

TEST(SceneEditor, failuresLeaveTheFileUntouched)
{
    const std::string unknown = "No layer \"ghost\" in this scene";
    // An edit reaches the file as a whole or not at all. The last case shows it: removing title
    // succeeds, the infinite duration then fails, and title must still be in the file.
    const std::pair<Edit, std::string> cases[] = {
        {[](SceneEditor& s) { s.removeLayer("ghost"); }, unknown},
        {[](SceneEditor& s) { s.setLayerField("ghost", "x", 1); }, unknown},
        {[](SceneEditor& s) { s.setLayerProp("ghost", "x", 1); }, unknown},
        {[](SceneEditor& s) { s.duplicateLayer("ghost"); }, unknown},
        {[](SceneEditor& s) { s.moveLayer("ghost", 0); }, unknown},
        {[](SceneEditor& s) { s.setLayerField("7", "x", 1); }, "No layer \"7\" in this scene"},
        {[](SceneEditor& s) { s.addLayer({.id = "logo", .type = "Image"}); }, "A layer \"logo\" already exists"},
        {[](SceneEditor& s) { s.insertLayerJSON(OrderedJSON::object({{"id", 3}})); }, "scene.json is not a JSON object"},
        {[](SceneEditor& s) { s.insertLayerJSON(OrderedJSON("logo")); }, "scene.json is not a JSON object"},
        {[](SceneEditor& s) { s.removeLayer("title"); s.setDuration(TimeSpan::ms(std::numeric_limits<double>::infinity())); }, ""},
    };
    for (const auto& [edit, text] : cases) {
        test::TemporaryFolder folder;
        const auto path = folder.path() / "scene.json";
        test::writeFile(path, test::readFile(goldens / "input.json"));
        try {
            SceneEditor::update(folder.path(), "scene.json", edit);
            ADD_FAILURE() << "no failure for " << text;
        } catch (const Error& error) {
            // An empty text accepts the Error whatever it says; its type and the unchanged file
            // are still checked.
            if (!text.empty()) {
                EXPECT_EQ(error.description(), text);
            }
        }
        EXPECT_EQ(test::readFile(path), test::readFile(goldens / "input.json")) << text;
    }
}

TEST(SceneEditor, filesThatAreNotSceneObjects)
{
    test::TemporaryFolder folder;
    // Byte positions count from 0. In the second text the digit stands at byte 5, where the colon
    // was due. In the third the quote that opens the value is byte 6, and the 0xFF after it, which
    // is never valid in UTF-8, is byte 7.
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "scene.json is not a JSON object"},
        {"{\"a\" 1}", R"(scene.json: Invalid JSON at byte 5: expected ":")"},
        {"{\"a\": \"\xff\"}", "scene.json: Invalid JSON at byte 7: unexpected character"},
    };
    for (const auto& [text, message] : cases) {
        const auto path = folder.path() / "scene.json";
        test::writeFile(path, text);
        try {
            SceneEditor::update(folder.path(), "scene.json", [](SceneEditor& s) { s.setSceneField("x", 1); });
            ADD_FAILURE() << text;
        } catch (const Error& error) {
            if (!message.empty()) {
                EXPECT_EQ(error.description(), message);
            }
        }
        EXPECT_EQ(test::readFile(path), text);
    }
    EXPECT_THROW(SceneEditor::update(folder.path(), "missing.json", [](SceneEditor&) {}), Error);
    // The text 3 is valid JSON, so the refusal comes from the demand for an object.
    EXPECT_THROW(SceneEditor::fromText("3"), EditError);
}

TEST(SceneEditor, aSceneFolderThatBecameALinkIsNotWrittenThrough)
{
    // The folder was real when the project opened; then it was moved and linked back.
    test::TemporaryFolder folder;
    const std::filesystem::path& root = folder.path();
    std::filesystem::create_directories(root / "scenes/01-hello");
    test::writeFile(root / "scenes/01-hello/scene.json", test::readFile(goldens / "input.json"));
    std::filesystem::rename(root / "scenes/01-hello", root / "out");
    // The link leads to a folder under the same root, so a check of where the path ends up would
    // let it through; the link itself has to be noticed.
    std::filesystem::create_directory_symlink(root / "out", root / "scenes/01-hello");

    // The second attempt must fail like the first: a refused update may not leave anything behind
    // that lets a later one pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SceneEditor::update(root, "scenes/01-hello/scene.json",
                                [](SceneEditor& s) { s.setLayerField("title", "x", 111); });
            ADD_FAILURE() << "written through the link";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(),
                      "scenes/01-hello/scene.json: scenes/01-hello is a link, not a folder inside the project");
        }
    }
    EXPECT_EQ(test::readFile(root / "out/scene.json"), test::readFile(goldens / "input.json"));
}

TEST(SceneEditor, layerListReading)
{
    // Three entries have no text id: the one with only a note, the one with id 5, and the bare
    // string. They are passed over when ids are listed or looked up, which is why layerJSON finds
    // nothing for text.
    SceneEditor editor = SceneEditor::fromText(
        R"({"layers": [{"id": "title"}, {"note": 1}, {"id": "title-2"}, {"id": "logo"}, {"name": "x", "id": 5}, "text"]})");
    EXPECT_EQ(editor.layerIDs(), (std::vector<std::string>{"title", "title-2", "logo"}));
    // A free id is found by counting up: title and title-2 are taken, so title-3 comes next, while
    // an unused name is returned unchanged.
    EXPECT_EQ(editor.nextLayerID("title"), "title-3");
    EXPECT_EQ(editor.nextLayerID("shape"), "shape");
    EXPECT_EQ(editor.layerJSON("logo"), OrderedJSON::object({{"id", "logo"}}));
    EXPECT_FALSE(editor.layerJSON("text"));
    editor.addLayer({.id = "new", .type = "Text"}, 2);
    editor.removeLayer("title");
    EXPECT_EQ(editor.duplicateLayer("logo"), "logo-2");
    expectGolden("layer-list", editor.text());

    // A layers member that is not an array is replaced by a new array at the first insert, so oops
    // is gone afterwards. An empty props object is still written.
    SceneEditor bare = SceneEditor::fromText(R"({"id": "s", "layers": "oops"})");
    bare.addLayer({.id = "a", .type = "T"});
    EXPECT_EQ(bare.text(), "{\n  \"id\": \"s\",\n  \"layers\": [\n    { \"id\": \"a\", \"type\": \"T\", \"props\": {} }\n  ]\n}\n");
    // Removing a cue from a scene without cues is no error, yet it adds an empty cues object.
    SceneEditor empty = SceneEditor::fromText("{}");
    empty.removeCue("x");
    EXPECT_EQ(empty.text(), "{ \"cues\": {} }\n");
}

TEST(SceneEditor, movingALayerToTheWholeVideoNeverLosesIt)
{
    test::TemporaryFolder folder;
    const auto scene = folder.path() / "scene.json";
    const auto timeline = folder.path() / "timeline.json";
    test::writeFile(scene, test::readFile(goldens / "input.json"));
    test::writeFile(timeline, R"({"version": 1, "layers": [{"id": "logo", "type": "Image", "note": "mine"}]})");

    // The timeline already has a layer logo, so the transfer must be refused before either file is
    // written; a half-done move would lose the layer or keep it twice.
    EXPECT_THROW(SceneEditor::transferLayer(folder.path(), "scene.json", "timeline.json", "logo"), EditError);
    EXPECT_EQ(test::readFile(scene), test::readFile(goldens / "input.json"));
    EXPECT_EQ(test::readFile(timeline), R"({"version": 1, "layers": [{"id": "logo", "type": "Image", "note": "mine"}]})");

    SceneEditor::transferLayer(folder.path(), "scene.json", "timeline.json", "title", 0);
    expectGolden("transferred-scene", test::readFile(scene));
    expectGolden("transferred-timeline", test::readFile(timeline));
    SceneEditor::transferLayer(folder.path(), "timeline.json", "scene.json", "title");
    expectGolden("transferred-back", test::readFile(scene));
}

} // namespace
} // namespace zoetra::sceneEditorTest
