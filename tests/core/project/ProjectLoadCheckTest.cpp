/*
 * Compares a check on documents held in memory with the real load of the same documents from disk.
 * Each case is judged twice, once by the problem text and once by writing the files to a temporary
 * folder and loading it, so the two cannot drift apart unnoticed. A second test covers which files
 * the check needs to be given, which depends on the timeline.
 */
#include "kit/core/project/ProjectLoadCheck.hpp"
#include "kit/core/project/Project.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using projectLoadCheck::Documents;

// The argument is pasted in as raw JSON, so it must be a complete array such as ["a"], quotes
// included.
std::string timelineOf(const std::string& scenes)
{
    return R"({"version": 1, "name": "Demo", "fps": 30, "width": 1920, "height": 1080, "audio": [], "scenes": )" +
           scenes + "}";
}

const std::string scene = R"({"id": "a", "duration": {"beats": 8}})";

/// Whether the real load of a folder holding `documents` succeeds.
bool loadsFromDisk(const Documents& documents)
{
    test::TemporaryFolder folder;
    // A document without bytes stands for a missing file and is not written, so the load meets the
    // same gap as the check.
    for (const auto& [file, bytes] : documents)
        if (bytes)
            test::writeFile(folder.path() / file, *bytes);
    try {
        Project::load(folder.path());
        // Only Error counts as a refusal; an exception of another type escapes and fails the test.
        return true;
    } catch (const Error&) {
        return false;
    }
}

TEST(ProjectLoadCheck, tellsWhyTheDocumentsWouldNotLoadAsTheLoadItselfDoes)
{
    struct Case {
        const char* what;
        Documents documents;
        std::optional<std::string> problem;
    };
    // A file counts as missing whether its key is absent or its value is nullopt.
    // scenes/x/scene.json is broken too, but the timeline does not list x, so it is not a problem.
    const Case cases[] = {
        {"a timeline and its scene", {{"timeline.json", timelineOf(R"(["a"])")}, {"scenes/a/scene.json", scene}}, {}},
        {"no timeline", {{"scenes/a/scene.json", scene}}, "timeline.json is missing"},
        {"a listed scene gone", {{"timeline.json", timelineOf(R"(["a", "end"])")}, {"scenes/a/scene.json", scene},
                                 {"scenes/end/scene.json", std::nullopt}},
         "scenes/end/scene.json is missing"},
        {"a scene that is no document", {{"timeline.json", timelineOf(R"(["a"])")}, {"scenes/a/scene.json", "{"}},
         R"(scenes/a/scene.json: Invalid JSON at byte 1: expected """)"},
        {"a scene id that is no folder name", {{"timeline.json", timelineOf(R"([".."])")}},
         "scenes/../scene.json: the scene id \"..\" is not a plain folder name"},
        {"a folder no timeline lists is no matter", {{"timeline.json", timelineOf("[]")}, {"scenes/x/scene.json", "{"}},
         {}},
        {"broken music", {{"timeline.json", timelineOf("[]")}, {"audio.json", "[]"}}, "audio.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> problem = projectLoadCheck::problem(c.documents);
        // Must be an ASSERT: it leaves the test on a mismatch, so the dereference of c.problem
        // below never meets an empty optional.
        ASSERT_EQ(problem.has_value(), c.problem.has_value()) << problem.value_or("loads");
        if (problem) {
            // Comparing the start is enough, which lets the music case expect just "audio.json: "
            // without fixing the parser's wording.
            EXPECT_TRUE(problem->starts_with(*c.problem)) << *problem;
        }
        EXPECT_EQ(loadsFromDisk(c.documents), !problem) << "the load itself agrees";
    }
}

TEST(ProjectLoadCheck, readsTheScenesTheTimelineListsOnceItIsKnown)
{
    using Files = std::vector<std::string>;
    EXPECT_EQ(projectLoadCheck::documentsRead({}), (Files{"timeline.json", "audio.json"}));
    // The id ".." is not a plain folder name, so no path is built from it, while its neighbours a
    // and b are still listed.
    EXPECT_EQ(projectLoadCheck::documentsRead({{"timeline.json", timelineOf(R"(["a", "..", "b"])")}}),
              (Files{"timeline.json", "audio.json", "scenes/a/scene.json", "scenes/b/scene.json"}));
    // A timeline that does not parse gives the same answer as one not read yet.
    EXPECT_EQ(projectLoadCheck::documentsRead({{"timeline.json", "{"}}), (Files{"timeline.json", "audio.json"}));
}

} // namespace
} // namespace zoetra
