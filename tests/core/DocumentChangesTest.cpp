// Every editor of the project's documents returns what it did: the documents
// it wrote, with the very bytes now in the folder, and those it deleted.
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/SceneEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/core/project/Project.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

/// Scenes "a" and "b" (a layer "title" in "a"), music, and a storyboard with a card for "a".
struct Folder {
    test::TemporaryFolder folder;

    Folder()
    {
        write("timeline.json", R"({"version":1,"name":"Changes","fps":30,"width":1920,"height":1080,)"
                               R"("scenes":["a","b"],"audio":[{"id":"music","file":"a.m4a"}],"layers":[]})");
        write("scenes/a/scene.json", R"({"id":"a","name":"A","duration":{"ms":2000},)"
                                     R"("layers":[{"id":"title","type":"Text","props":{}}]})");
        write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"layers":[]})");
        write("audio.json", R"({"offset":0,"beats":[0.5,1,1.5,2,2.5],"downbeats":[0.5,2.5]})");
        write("storyboard.json", R"({"status":"draft","targetSeconds":4,"cards":[{"id":"a","title":"A"}]})");
    }
    const fs::path& root() const { return folder.path(); }
    void write(const std::string& path, const std::string& text) const { test::writeFile(root() / path, text); }
};

TEST(DocumentChanges, everyEditReturnsTheBytesItWroteAndTheDocumentsItDeleted)
{
    using Edit = std::function<DocumentChanges(const fs::path& root, const Project& project)>;
    struct Case {
        const char* name;
        Edit edit;
        Paths written;
        Paths removed;
    };
    const Case cases[] = {
        {"adding a scene",
         [](const fs::path&, const Project& p) { return ProjectEditor::addScene(p, "C", TimeSpan::ms(1000)).written; },
         {"scenes/scene-3/scene.json", "timeline.json"}, {}},
        {"duplicating a scene",
         [](const fs::path&, const Project& p) { return ProjectEditor::duplicateScene("a", p).written; },
         {"scenes/scene-3/scene.json", "timeline.json"}, {}},
        {"deleting a scene", [](const fs::path&, const Project& p) { return ProjectEditor::deleteScene("b", p); },
         {"timeline.json"}, {"scenes/b/scene.json"}},
        {"moving a scene", [](const fs::path&, const Project& p) { return ProjectEditor::moveScene("b", 0, p); },
         {"timeline.json"}, {}},
        {"setting a transition",
         [](const fs::path&, const Project& p) {
             return ProjectEditor::setTransition("a", Timeline::Transition{"crossfade", TimeSpan::ms(500)}, p);
         },
         {"timeline.json"}, {}},
        {"showing a layer in every scene",
         [](const fs::path& root, const Project&) {
             return SceneEditor::transferLayer(root, "scenes/a/scene.json", "timeline.json", "title");
         },
         {"timeline.json", "scenes/a/scene.json"}, {}},
        {"removing the music", [](const fs::path& root, const Project&) { return MusicEdits::removeMusic(root); },
         {"timeline.json"}, {"audio.json"}},
        {"moving the music's start", [](const fs::path& root, const Project&) { return MusicEdits::setOffset(1, root); },
         {"audio.json"}, {}},
        {"shifting the bars", [](const fs::path& root, const Project&) { return MusicEdits::shiftDownbeats(1, root); },
         {"audio.json"}, {}},
        {"editing a card",
         [](const fs::path& root, const Project&) {
             return StoryboardEditor::setCardField("a", "purpose", "Hook", true, root);
         },
         {"storyboard.json"}, {}},
        {"a card edit that changes nothing",
         [](const fs::path& root, const Project&) { return StoryboardEditor::setCardField("a", "title", "A", false, root); },
         {}, {}},
        {"adding a card",
         [](const fs::path& root, const Project&) {
             return StoryboardEditor::addCard(Storyboard::Card{"b", "B", {}, {}, {}, {}, {}, {}}, root);
         },
         {"storyboard.json"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        const DocumentChanges changes = c.edit(folder.root(), Project::load(folder.root()));
        Paths written;
        for (const DocumentChange& change : changes.written) {
            written.push_back(change.path);
            EXPECT_EQ(change.text, test::readFile(folder.root() / change.path)) << change.path;
            EXPECT_EQ(change.sceneId, scenePaths::sceneOfDocument(change.path)) << change.path;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(changes.removed, c.removed);
        for (const std::string& path : changes.removed)
            EXPECT_FALSE(fs::exists(folder.root() / path)) << path;
    }
}

TEST(DocumentChanges, aSceneIsToldByItsDocumentsPathAlone)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"scenes/intro/scene.json", "intro"}, {"timeline.json", std::nullopt},
        {"scenes/intro/src/scene.json", std::nullopt}, {"scenes//scene.json", std::nullopt},
        {"scenes/scene.json", std::nullopt}, {"assets/intro/scene.json", std::nullopt},
    };
    for (const auto& [path, scene] : cases)
        EXPECT_EQ(DocumentChange::written(path, "{}").sceneId, scene) << path;
}

} // namespace
} // namespace zoetra
