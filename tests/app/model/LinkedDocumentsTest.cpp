#include "app/conversation/PersistedChats.hpp"
#include "app/model/OwnWrites.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/media/MusicImporter.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

const std::string timeline =
    R"({"version": 1, "name": "Demo", "fps": 30, "width": 64, "height": 64, "audio": [], "scenes": ["intro"]})";
const std::string scene = R"({"id": "intro", "duration": {"beats": 8}})";

/// What a reader made of the project at `root`: "OUTSIDE" shows that the
/// outside file's text reached the program.
using Reader = std::function<std::string(const fs::path& root)>;

std::string loadedProject(const fs::path& root)
{
    try {
        const Project project = Project::load(root);
        return project.timeline.name + " " + project.scenes.front().name.value_or("(unnamed)");
    } catch (const Error& error) {
        return error.description();
    }
}

std::string documentsStoryboard(const fs::path& root)
{
    const std::optional<Storyboard> storyboard = OpenProject::Documents::load(root).storyboard;
    return storyboard ? storyboard->cards.front().title : "none";
}

std::string documentsBrief(const fs::path& root)
{
    const std::optional<Brief> brief = OpenProject::Documents::load(root).brief;
    return brief ? brief->name : "none";
}

std::string artDirection(const fs::path& root)
{
    try {
        const std::optional<ArtDirection> art = ArtDirection::load(root);
        return art ? art->mood : "none";
    } catch (const Error& error) {
        return error.description();
    }
}

std::string chats(const fs::path& root)
{
    const PersistedChats read = readPersistedChats(root);
    return read.sessionIDs.empty() ? "none" : read.sessionIDs.begin()->second;
}

std::string waveformRate(const fs::path& root)
{
    const std::optional<MusicImporter::Waveform> read = MusicImporter::waveform(root);
    return read && read->rate == 4242 ? "OUTSIDE" : "none";
}

/// Whether the program takes the outside file for its own last write of the document.
Reader ownWriteOf(std::string document, std::string bytes)
{
    return [document = std::move(document), bytes = std::move(bytes)](const fs::path& root) {
        OwnWrites writes;
        writes.note(document, bytes);
        return writes.holdsOwnWrite(root, document) ? "OUTSIDE" : "none";
    };
}

// A project received from someone else may hold its documents as links to
// files elsewhere on the computer (~/.ssh/…, another project): no reader of a
// project document follows such a link, so the outside text never shows, is
// never copied into the project and never passes for a document of its own.
TEST(LinkedDocuments, noReaderOfAProjectDocumentFollowsALinkOutOfTheProject)
{
    const std::string storyboard =
        R"({"status": "draft", "targetSeconds": 10, "cards": [{"id": "intro", "title": "OUTSIDE"}]})";
    ArtDirection outsideArt;
    outsideArt.mood = "OUTSIDE";
    struct Case {
        const char* document;
        std::string outside; ///< the linked file's text
        Reader read;
        std::string result;
    };
    const Case cases[] = {
        {"timeline.json",
         R"({"version": 1, "name": "OUTSIDE", "fps": 30, "width": 64, "height": 64, "audio": [], "scenes": ["intro"]})",
         loadedProject, "timeline.json: timeline.json is a link, not a file inside the project"},
        {"scenes/intro/scene.json", R"({"id": "intro", "name": "OUTSIDE", "duration": {"beats": 8}})", loadedProject,
         "scenes/intro/scene.json: scenes/intro/scene.json is a link, not a file inside the project"},
        {"storyboard.json", storyboard, documentsStoryboard, "none"},
        {"brief.json",
         R"({"name": "OUTSIDE", "prompt": "p", "seconds": 10, "width": 64, "height": 64, "fps": 30, "style": "s",
             "styleNotes": "n", "bpm": 120, "brand": {"colors": []}})",
         documentsBrief, "none"},
        {"art-direction.json", outsideArt.encoded(), artDirection,
         "art-direction.json: art-direction.json is a link, not a file inside the project"},
        {".zoetra/chats.json", R"({"sessionIDs": {"scene:intro": "OUTSIDE"}, "chats": {}})", chats, "none"},
        {".zoetra/waveform.json", R"({"rate": 4242, "peaks": [0.5]})", waveformRate, "none"},
        {"storyboard.json", storyboard, ownWriteOf("storyboard.json", storyboard), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        test::TemporaryFolder project;
        test::TemporaryFolder elsewhere;
        test::writeFile(project.path() / "timeline.json", timeline);
        test::writeFile(project.path() / "scenes/intro/scene.json", scene);
        test::writeFile(elsewhere.path() / "document.json", c.outside);
        fs::create_directories((project.path() / c.document).parent_path());
        fs::remove(project.path() / c.document);
        fs::create_symlink(elsewhere.path() / "document.json", project.path() / c.document);

        EXPECT_EQ(c.read(project.path()), c.result);
    }
}

} // namespace
} // namespace zoetra
