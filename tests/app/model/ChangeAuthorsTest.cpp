/*
 * Checks how ChangeAuthors names the scopes whose turns changed a project file. The evidence is of
 * three kinds: claims made for a scope, paths noted by the WriteTrace a turn follows, and
 * sightings of files that changed while turns ran. Claims and trace notes count alike and outweigh
 * sightings. A sighted file goes to the scene whose folder holds it, else to the turns that ran at
 * the time and have not ended since. Evidence stays until forget is told which files a version
 * holds, with a stamp that marks how far that version had read.
 */
#include "app/model/ChangeAuthors.hpp"
#include "kit/support/WriteTrace.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace zoetra {
namespace {

using Authors = ChangeAuthors::Authors;
namespace fs = std::filesystem;

/// The turns of the scenes "intro" and "outro" running, with the project in `root`.
struct RunningScenes {
    // Both turns run from the start, but only the intro's is given a trace; evidence for the outro
    // comes from claims and sightings.
    explicit RunningScenes(fs::path projectRoot) : root(std::move(projectRoot))
    {
        authors.begin("scene:intro", "Animate the intro");
        authors.begin("scene:outro", "Animate the outro");
        authors.follow("scene:intro", introWrites);
    }
    fs::path root;
    // The function captures this, so the cases take a RunningScenes by reference: a copy would
    // still read the root of the first one.
    ChangeAuthors authors{[this] { return std::optional(root); }};
    std::shared_ptr<WriteTrace> introWrites = std::make_shared<WriteTrace>(root);
};

TEST(ChangeAuthors, aFilesAuthorsAreItsClaimantsElseTheSceneWhoseFolderHoldsItElseTheTurnsThatSawItChange)
{
    struct Case {
        const char* name;
        std::function<void(RunningScenes&)> evidence;
        Authors expected;
    };
    const Case cases[] = {
        {"the agent says it wrote the file",
         [](RunningScenes& s) { s.authors.claim("scene:outro", s.root / "components/Badge.tsx"); },
         {{"components/Badge.tsx", {"scene:outro"}}}},
        {"a program of the turn wrote it, whatever the agent says",
         [](RunningScenes& s) { s.introWrites->note((s.root / "components/Badge.tsx").string()); },
         {{"components/Badge.tsx", {"scene:intro"}}}},
        {"two turns wrote it",
         [](RunningScenes& s) {
             // A claim may be absolute, as in the first case, or relative to the project, as here.
             // Both forms end up under the same relative key as the trace's absolute path.
             s.introWrites->note((s.root / "components/Badge.tsx").string());
             s.authors.claim("scene:outro", "components/Badge.tsx");
         },
         {{"components/Badge.tsx", {"scene:intro", "scene:outro"}}}},
        {"a claim outweighs what the folder saw",
         [](RunningScenes& s) {
             // Motion.tsx lies in the intro's own folder, yet the outro's claim beats both the
             // folder and the sighting.
             s.authors.sight({"components/Badge.tsx", "scenes/intro/Motion.tsx"});
             s.authors.claim("scene:outro", "components/Badge.tsx");
             s.authors.claim("scene:outro", "scenes/intro/Motion.tsx");
         },
         {{"components/Badge.tsx", {"scene:outro"}}, {"scenes/intro/Motion.tsx", {"scene:outro"}}}},
        {"a file no turn claims is the turn's whose scene folder holds it, else every turn's that saw it change",
         [](RunningScenes& s) { s.authors.sight({"scenes/intro/Motion.tsx", "components/Badge.tsx", "notes.md"}); },
         {{"components/Badge.tsx", {"scene:intro", "scene:outro"}},
          {"notes.md", {"scene:intro", "scene:outro"}},
          {"scenes/intro/Motion.tsx", {"scene:intro"}}}},
        {"files outside the project and those the history never keeps are no one's",
         [](RunningScenes& s) {
             s.introWrites->note("/home/someone/.codex/log.txt");
             s.introWrites->note((s.root / ".zoetra/chats.json").string());
             s.introWrites->note((s.root / "node_modules/x/index.js").string());
             s.authors.claim("scene:outro", "../outside.txt");
             s.authors.sight({".git/index", "node_modules/y/index.js"});
         },
         {}},
        {"a turn that ended leaves what the folder saw, and keeps what its programs wrote",
         [](RunningScenes& s) {
             s.introWrites->note((s.root / "components/Badge.tsx").string());
             // Seen while both turns ran, so it would be shared; once the intro ends, only the
             // outro is left on it. The write noted above stays the intro's.
             s.authors.sight({"components/Title.tsx"});
             s.authors.end("scene:intro");
         },
         {{"components/Badge.tsx", {"scene:intro"}}, {"components/Title.tsx", {"scene:outro"}}}},
        {"what the folder saw while one turn ran is that turn's",
         [](RunningScenes& s) {
             s.authors.end("scene:outro");
             // Only the intro runs at this moment, and the outro that begins afterwards must not
             // be added to a sighting made before it.
             s.authors.sight({"components/Title.tsx"});
             s.authors.begin("scene:outro", "Again");
         },
         {{"components/Title.tsx", {"scene:intro"}}}},
        {"a version forgets the evidence it took in, not what came after",
         [](RunningScenes& s) {
             s.introWrites->note((s.root / "components/Badge.tsx").string());
             s.authors.sight({"components/Title.tsx", "notes.md"});
             // Reads the evidence before the stamp is taken, so the stamp covers the note and both
             // sightings. The claim that follows is newer: forgetting Title.tsx drops its sighting
             // but keeps the claim, and notes.md stays because it is not in the forgotten list.
             s.authors.authors();
             const std::uint64_t recorded = s.authors.stamp();
             s.authors.claim("scene:outro", "components/Title.tsx");
             s.authors.forget({"components/Badge.tsx", "components/Title.tsx"}, recorded);
         },
         {{"components/Title.tsx", {"scene:outro"}}, {"notes.md", {"scene:intro", "scene:outro"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningScenes scenes("/project");
        c.evidence(scenes);
        EXPECT_EQ(scenes.authors.authors(), c.expected);
        // The files of one running turn alone, as the chat log keeps them, tell the same.
        std::map<std::string, std::set<std::string>> sole;
        // Turns the expected authors round into files per scope and leaves out shared files:
        // Badge.tsx by the intro alone gives the intro one file, while Badge.tsx by both scenes
        // gives nothing.
        for (const auto& [file, who] : c.expected)
            if (who.size() == 1 && (*who.begin() == "scene:intro" || *who.begin() == "scene:outro"))
                sole[*who.begin()].insert(file);
        std::map<std::string, std::set<std::string>> told;
        // Collected into sets, so the order in which the files are listed does not matter.
        for (const auto& [scopeKey, files] : scenes.authors.soleFiles({"scene:intro", "scene:outro"}))
            told[scopeKey].insert(files.begin(), files.end());
        EXPECT_EQ(told, sole);
    }
}

TEST(ChangeAuthors, theProgramsPathsCountThroughALinkedProjectFolder)
{
    test::TemporaryFolder folder;
    fs::create_directories(folder.path() / "real");
    fs::create_directory_symlink(folder.path() / "real", folder.path() / "linked");
    RunningScenes scenes(folder.path() / "linked");
    // The trace was made with the linked path, while this path runs through the real folder, as a
    // program that resolved the link would report it. Both must lead to the same path within the
    // project.
    scenes.introWrites->note((fs::canonical(folder.path() / "real") / "components/Badge.tsx").string());
    EXPECT_EQ(scenes.authors.authors(), (Authors{{"components/Badge.tsx", {"scene:intro"}}}));
}

/// A job its agent left running writes after the turn: it is still the
/// turn's, whatever later turns of the scope do, until the job's tree has
/// ended and a version holds what it wrote.
TEST(ChangeAuthors, whatAnEndedTurnsProgramsWriteIsItsOwnUntilItsTreeHasEnded)
{
    using Labels = std::map<std::string, std::string>;
    RunningScenes scenes("/project");
    ChangeAuthors& authors = scenes.authors;
    // The turn ends, but its trace has not reported the end of the tree, so it is still followed.
    authors.end("scene:intro");
    EXPECT_TRUE(authors.followsEndedTurns());
    scenes.introWrites->note("/project/notes/late.txt");
    EXPECT_EQ(authors.authors(), (Authors{{"notes/late.txt", {"scene:intro"}}}));
    EXPECT_EQ(authors.labels(), (Labels{{"scene:intro", "Animate the intro"}, {"scene:outro", "Animate the outro"}}));
    // Leaves the ended turn without evidence while its tree still runs, so the next file credited
    // to it must come from a new write.
    authors.forget({"notes/late.txt"}, authors.stamp());

    authors.begin("scene:intro", "Again");
    // A second trace for the same scope: from here on two ended turns of "scene:intro" are
    // followed side by side.
    const auto again = std::make_shared<WriteTrace>("/project");
    authors.follow("scene:intro", again);
    authors.end("scene:intro");
    EXPECT_TRUE(scenes.introWrites->isNoting()) << "the earlier turn's programs are no longer followed";
    scenes.introWrites->note("/project/notes/older.txt");
    EXPECT_EQ(authors.authors(), (Authors{{"notes/older.txt", {"scene:intro"}}}));
    EXPECT_EQ(authors.labels().at("scene:intro"), "Animate the intro") << "named after the turn whose job wrote";
    again->note("/project/notes/newer.txt");
    EXPECT_EQ(authors.authors(), (Authors{{"notes/newer.txt", {"scene:intro"}}, {"notes/older.txt", {"scene:intro"}}}));
    // With files of both turns waiting, the scope is labelled after the later turn.
    EXPECT_EQ(authors.labels().at("scene:intro"), "Again");

    // Both trees end: once versions hold their files, no ended turn is left to follow.
    scenes.introWrites->note("/project/notes/last.txt");
    scenes.introWrites->noteTreeEnded();
    again->noteTreeEnded();
    EXPECT_EQ(authors.authors().size(), 3u) << "the last write before the tree ended is read";
    // The trees have ended, and now the files are forgotten too; it takes both to let the intro's
    // label go. The outro keeps its label because its turn is still running.
    authors.forget({"notes/older.txt", "notes/newer.txt", "notes/last.txt"}, authors.stamp());
    EXPECT_EQ(authors.labels(), (Labels{{"scene:outro", "Animate the outro"}}));
    EXPECT_FALSE(authors.followsEndedTurns());
}

/// A file its turn wrote, rewritten after a version took it, is claimed again.
TEST(ChangeAuthors, aRewriteOfAFileAVersionHoldsIsClaimedAgain)
{
    RunningScenes scenes("/project");
    ChangeAuthors& authors = scenes.authors;
    scenes.introWrites->note("/project/rw.txt");
    // Noting the same path twice still gives a single entry.
    scenes.introWrites->note("/project/rw.txt");
    EXPECT_EQ(authors.authors(), (Authors{{"rw.txt", {"scene:intro"}}}));
    authors.end("scene:intro");
    authors.forget({"rw.txt"}, authors.stamp());
    EXPECT_EQ(authors.authors(), Authors{});
    // The trace is still noting after the turn's end. A path it noted before must not be passed
    // over as known, or this rewrite would have no author.
    scenes.introWrites->note("/project/rw.txt");
    EXPECT_EQ(authors.authors(), (Authors{{"rw.txt", {"scene:intro"}}}));
}

} // namespace
} // namespace zoetra
