// Every reader of a project document names the file when its text is damaged,
// and changes nothing.

#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// A loaded project whose timeline lists the scene "a".
Project projectWithSceneA(const fs::path& root)
{
    Project project;
    project.root = root;
    project.timeline.scenes = {"a"};
    return project;
}

TEST(DamagedDocuments, everyReaderNamesTheFileAndLeavesItAlone)
{
    struct Case {
        const char* file;
        std::string text;
        std::function<void(const fs::path& root)> read;
        std::string error;
    };
    const Case cases[] = {
        {"timeline.json", R"({"version": 1, "scenes": ["a")",
         [](const fs::path& root) { ProjectEditor::moveScene("a", 0, projectWithSceneA(root)); },
         "timeline.json: Invalid JSON at byte 29: unterminated array"},
        {"timeline.json", R"({"audio": [], "tempo": {"bpm": 1.}})", [](const fs::path& root) { MusicEdits::removeMusic(root); },
         "timeline.json: Invalid JSON at byte 31: unexpected character"},
        {"storyboard.json", R"({"status": "draft", "cards": [], "targetSeconds": +30})",
         [](const fs::path& root) { StoryboardEditor::setStatus(Storyboard::Status::generated, root); },
         "storyboard.json: Invalid JSON at byte 50: unexpected character"},
        {"art-direction.json", R"({"palette": "\x41"})", [](const fs::path& root) { ArtDirection::load(root); },
         "art-direction.json: Invalid JSON at byte 13: bad escape"},
        {"audio.json", R"({"beats": [], "downbeats": [], "note": "\ud800"})",
         [](const fs::path& root) { MusicDocuments::loadAudioAnalysis(root); },
         R"(audio.json: Invalid JSON at byte 42: bad \u escape)"},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder folder;
        test::writeFile(folder.path() / c.file, c.text);
        try {
            c.read(folder.path());
            ADD_FAILURE() << "read: " << c.text;
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.error);
        }
        EXPECT_EQ(test::readFile(folder.path() / c.file), c.text);
    }
}

} // namespace
} // namespace zoetra
