/*
 * Drives ProjectHistory against real git repositories kept in .zoetra/history.git, with the
 * project folder as the work tree. Tests write files, make checkpoints and move a scope ("project"
 * or "scene:" and a folder name) by undo, redo or restore, then compare the files, the log and the
 * index, often through plain git. prepare comes before the other operations in most tests, as it
 * creates, cleans and catches up the repository. Later tests place foreign settings, links, nested
 * repositories and unplaceable files in the project, and expect a clean history or an error that
 * changes nothing.
 */
#include "kit/support/ProjectHistory.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "kit/support/ProjectLock.hpp"
#include "testing/Files.hpp"
#include "testing/FolderPermissionsHold.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace zoetra {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// Checkpoint and not in the unnamed one below. It shortens the id to 8 digits and prints "-" for a
// version without a scope.
void PrintTo(const Checkpoint& checkpoint, std::ostream* out)
{
    *out << "{" << checkpoint.id.substr(0, 8) << " \"" << checkpoint.message << "\" "
         << checkpoint.date.time_since_epoch().count() << " " << sourceText(checkpoint.source) << " "
         << checkpoint.scope.value_or("-") << "}";
}

namespace {

namespace fs = std::filesystem;
using test::runTask;
using Source = Checkpoint::Source;

class ProjectHistoryTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    // Must stay declared after `folder`: members are initialised in the order of declaration, and
    // this one refers to the path that folder holds.
    const fs::path& root = folder.path();

    // Replaces the whole file and creates the folders above it. The binary mode keeps the bytes as
    // given, which the tests with odd contents and exact comparisons rely on.
    void write(const fs::path& relative, const std::string& content)
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    std::string read(const fs::path& relative) { return readWholeFile(root / relative); }

    /// git on the history repository, outside the history (as a user would).
    std::string git(std::vector<std::string> arguments)
    {
        // git takes these two options only before the subcommand, hence the insertion at the
        // front. A failing command is reported with EXPECT, since ASSERT cannot be used in a
        // function that returns a value.
        arguments.insert(arguments.begin(), {"--git-dir", (root / ".zoetra/history.git").string(),
                                             "--work-tree", root.string()});
        const ProcessOutput output = runTask(ProcessRunner::run(
            {.executable = "/usr/bin/git", .arguments = arguments, .workingDirectory = root}));
        EXPECT_EQ(output.status, 0) << output.standardError;
        return output.standardOutput;
    }

    // Lists the whole project's versions, newest first, including those that undo, redo and
    // restore made. front() is therefore the latest version and back() the first one.
    std::vector<Checkpoint> all(ProjectHistory& history) { return runTask(history.versions(".", true)); }

    /// A project as received: a history made with plain git whose first
    /// version, "Project created", holds scenes/intro/scene.json and, forced
    /// in, the app's tool and an installed program (scripts that run `id`),
    /// and with `withGitlink` a link to the commit of the repository assets/gf.
    /// Since then the app's own tool and the installed program took their places.
    void receiveHistory(bool withGitlink);

    // For steps that must make a version. A checkpoint with nothing to record gives no value, and
    // throwing then stops the test at the step that went wrong instead of letting it go on with a
    // version that does not exist.
    Checkpoint commit(ProjectHistory& history, const std::string& message, Source source,
                      std::optional<std::string> scope = std::nullopt)
    {
        const auto made = runTask(history.checkpoint(message, source, scope));
        if (!made)
            throw std::runtime_error("nothing was committed for " + message);
        return *made;
    }
};

TEST_F(ProjectHistoryTest, PrepareCreatesTheRepositoryWithOneFirstCommit)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());

    // The patterns ending in a slash match folders only, at any depth; .DS_Store without one
    // matches files as well. Later tests rely on exactly these four names staying out of every
    // version.
    EXPECT_EQ(read(".zoetra/history.git/info/exclude"), ".zoetra/\nnode_modules/\n.DS_Store\n.git/\n");
    std::vector<Checkpoint> versions = all(history);
    // Nothing was written to the folder before, so the first version is made even for an empty
    // project. Undo and restore thus have a version to go back to from the start.
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].message, "Project created");
    EXPECT_EQ(versions[0].source, Source::user);
    EXPECT_EQ(versions[0].scope, std::nullopt);
    EXPECT_EQ(versions[0].id.size(), 40u);
    EXPECT_LE(std::chrono::abs(std::chrono::system_clock::now() - versions[0].date), std::chrono::minutes(5));

    // The temporary lives to the end of the full expression, so it is still there while runTask
    // runs its operation. It is gone on the next line, as if the project had been opened and
    // closed again.
    runTask(ProjectHistory(root, "/usr/bin/git").prepare());
    EXPECT_EQ(all(history).size(), 1u) << "a second prepare with no change commits nothing";
}

TEST_F(ProjectHistoryTest, PrepareCommitsWhatChangedWhileClosed)
{
    // Opens and closes the project once, so the file written next counts as a change made while no
    // history was open.
    runTask(ProjectHistory(root, "/usr/bin/git").prepare());
    write("timeline.json", "{}\n");
    ProjectHistory reopened(root, "/usr/bin/git");
    runTask(reopened.prepare());
    const auto versions = all(reopened);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].message, "Changes made outside the app");
    EXPECT_EQ(runTask(reopened.changedFiles(versions[0].id)), std::vector<std::string>{"timeline.json"});
}

TEST_F(ProjectHistoryTest, ALockLeftByAGitEndedMidwayStopsNoVersionOnceTheProjectOpensAgain)
{
    // git creates these files while it changes the index, HEAD and the branch, and refuses to do
    // the same work while one exists. A git that was killed leaves them behind, and each would
    // block a different part of making a version.
    for (const char* lock : {"index.lock", "HEAD.lock", "refs/heads/main.lock"}) {
        SCOPED_TRACE(lock);
        test::TemporaryFolder project;
        // Hides the fixture's write on purpose: each lock is tried in a project of its own, not in
        // the fixture's folder.
        const auto write = [&](const fs::path& relative, const std::string& content) {
            fs::create_directories((project.path() / relative).parent_path());
            std::ofstream(project.path() / relative, std::ios::binary) << content;
        };
        runTask(ProjectHistory(project.path(), "/usr/bin/git").prepare());
        write("timeline.json", "{}\n");
        write(fs::path(".zoetra/history.git") / lock, "");
        ProjectHistory reopened(project.path(), "/usr/bin/git");
        runTask(reopened.prepare());
        EXPECT_EQ(all(reopened).front().message, "Changes made outside the app");
        write("scenes/intro/scene.json", "{}\n");
        // A second version after prepare shows that the lock is really gone and was not merely
        // passed by once.
        EXPECT_EQ(commit(reopened, "Edits", Source::user).message, "Edits");
    }
}

/// Two programs on one project: while the first holds it, the second's
/// history runs no git and removes nothing, not the lock of the first's git
/// at work; another history of the first program shares its hold. Once the
/// first has let go, the second writes the history.
TEST_F(ProjectHistoryTest, OnlyTheProgramThatHoldsTheProjectWritesItsHistory)
{
    // One ProjectLocks object stands for one running program. Histories that share it share its
    // hold on the project, so two of them let a single test play two programs.
    const auto firstProgram = std::make_shared<ProjectLocks>();
    const auto secondProgram = std::make_shared<ProjectLocks>();
    // Held by pointer so the test can end this history, and with it its part of the hold, at a
    // chosen moment.
    auto first = std::make_unique<ProjectHistory>(root, "/usr/bin/git", firstProgram);
    runTask(first->prepare());
    const fs::path working = root / ".zoetra/history.git/index.lock";
    write(".zoetra/history.git/index.lock", "");
    write("timeline.json", "{}\n");

    ProjectHistory second(root, "/usr/bin/git", secondProgram);
    // Asking for a position is refused like the writing operations, so a program without the hold
    // learns of it on whatever it tries first.
    const std::function<void()> operations[] = {
        [&] { runTask(second.prepare()); },
        [&] { runTask(second.checkpoint("Edits", Source::user)); },
        [&] { runTask(second.position("project")); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "the second program wrote the history";
        } catch (const ProjectLock::HeldElsewhere& error) {
            EXPECT_EQ(error.what(), std::string(ProjectLock::openElsewhere));
        }
    }
    EXPECT_TRUE(fs::exists(working)) << "the first program's git keeps its lock";

    {
        ProjectHistory again(root, "/usr/bin/git", firstProgram);
        EXPECT_EQ(runTask(again.versions(".")).size(), 1u);
        EXPECT_TRUE(fs::exists(working));
        // `again` still lives and shares the hold, so ending `first` alone must not let the second
        // program in. The hold goes when the block ends.
        first.reset();
        EXPECT_THROW(runTask(second.prepare()), ProjectLock::HeldElsewhere)
            << "while another history of the first program lives";
    }
    // The first program has ended, its git midway: what it left is cleared.
    runTask(second.prepare());
    // The lock file may be removed now because no other program holds the project. The change to
    // timeline.json written before the first program ended is then picked up as one made outside.
    EXPECT_FALSE(fs::exists(working));
    EXPECT_EQ(all(second).front().message, "Changes made outside the app");
}

TEST_F(ProjectHistoryTest, CheckpointCommitsOnlyChangesUnlessForced)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // With nothing changed, the result is empty and the log does not grow; the forced call below
    // makes a version without any change.
    EXPECT_EQ(runTask(history.checkpoint("Nothing", Source::user)), std::nullopt);
    EXPECT_EQ(all(history).size(), 1u);

    const auto forced = runTask(history.checkpoint("Forced", Source::agent, "project", true));
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->message, "Forced");
    EXPECT_EQ(forced->source, Source::agent);
    EXPECT_EQ(forced->scope, "project");
    EXPECT_EQ(all(history).size(), 2u);
}

/// git's scan of the folder fails when a file goes while it reads the folder
/// (an atomic write's temporary file): the git below fails its first scans
/// as that race does, and the version is made all the same.
TEST_F(ProjectHistoryTest, AFileGoneDuringTheFolderScanFailsNoVersion)
{
    test::TemporaryFolder tools;
    const fs::path racingGit = tools.path() / "git";
    const fs::path scans = tools.path() / "scans";
    // Stands in for git: on `add --all` it adds a line to the scans file, counts the lines, and
    // fails while the count is at most FAILED_SCANS. Everything else goes on to the real git. The
    // spaces around $* let the pattern match whole words at either end of the command.
    std::ofstream(racingGit) << "#!/bin/sh\n"
                                "case \" $* \" in *\" add --all \"*)\n"
                                "  echo x >> '" << scans.string() << "'\n"
                                // Builtins only: the history's git may start no other program.
                                "  n=0; while read -r _; do n=$((n+1)); done < '" << scans.string() << "'\n"
                                "  if [ $n -le $FAILED_SCANS ]; then\n"
                                "    echo \"fatal: unable to stat 'scenes/a/.scene.json.tmp': No such file or directory\" >&2\n"
                                "    exit 128\n"
                                "  fi;;\n"
                                "esac\n"
                                "exec /usr/bin/git \"$@\"\n";
    fs::permissions(racingGit, fs::perms::owner_all);
    // Zero lets the scans of prepare through, since the count is at least 1 by the time it is
    // compared.
    qputenv("FAILED_SCANS", "0");
    ProjectHistory history(root, racingGit);
    runTask(history.prepare());
    struct Case {
        const char* race;
        int failedScans;
        bool made;
    };
    // With 1 the first scan fails and the second succeeds; with 2 the third does. With 3 the
    // operation gives up, so a scan is tried three times in all and a lasting failure still
    // reaches the caller.
    const Case cases[] = {{"one file gone", 1, true}, {"files gone twice", 2, true}, {"a scan that keeps failing", 3, false}};
    for (const Case& c : cases) {
        // Resets the count, so the scans of one case do not use up the failures meant for the
        // next.
        fs::remove(scans);
        qputenv("FAILED_SCANS", QByteArray::number(c.failedScans));
        write("scenes/a/scene.json", c.race);
        if (c.made) {
            const auto made = runTask(history.checkpoint(c.race, Source::user));
            ASSERT_TRUE(made) << c.race;
            EXPECT_EQ(runTask(history.changedFiles(made->id)), std::vector<std::string>{"scenes/a/scene.json"}) << c.race;
        } else {
            EXPECT_THROW(runTask(history.checkpoint(c.race, Source::user)), ProjectHistory::HistoryError) << c.race;
        }
    }
    qunsetenv("FAILED_SCANS");
}

TEST_F(ProjectHistoryTest, SubjectsAreOneSafeLineOfAtMost120Characters)
{
    const std::string long130(130, 'x');
    // 125 characters of three bytes each, 375 bytes. The limit counts characters as a reader sees
    // them: the subject keeps 120 of them, 360 bytes, and no accent is cut from its letter.
    const std::string accented = [] {
        std::string text;
        for (int i = 0; i < 125; ++i)
            text += "e\xCC\x81"; // e + combining acute: one character, three bytes
        return text;
    }();
    struct Case {
        std::string message;
        std::string subject;
    };
    // Leading blank lines are skipped and only the first line with text is used; control
    // characters inside it become spaces. Text with nothing visible gets the name "Checkpoint". A
    // subject that begins with # is kept, and one that looks like a trailer stays a subject: the
    // source read back is still the one given to the call.
    const Case cases[] = {
        {"\n\nFirst line\nsecond line", "First line"},
        {long130, std::string(120, 'x')},
        {accented, accented.substr(0, 120 * 3)},
        {"a\x1f" "b\x1e" "c\td\re", "a b c d e"},
        {" \t\n\x1e\n", "Checkpoint"},
        {"", "Checkpoint"},
        {"#1 intro timing", "#1 intro timing"},
        {"Zoetra-Source: agent", "Zoetra-Source: agent"},
    };
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    int change = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // A new number in each round gives every checkpoint something to record.
        write("notes.txt", std::to_string(++change));
        const Checkpoint made = commit(history, c.message, Source::user);
        EXPECT_EQ(made.message, c.subject);
        EXPECT_EQ(made.source, Source::user);
        EXPECT_EQ(made.scope, std::nullopt);
    }
    // One version per case and the first one. Control characters left in a subject could upset the
    // reading of the whole log, not just of their own version, so it is read once more at the end.
    EXPECT_EQ(all(history).size(), std::size(cases) + 1) << "every record of the log still reads";
}

TEST_F(ProjectHistoryTest, ExcludedPathsNeverEnterACheckpoint)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "{}");
    write(".zoetra/build/intro.js", "x");
    write("node_modules/react/index.js", "x");
    write(".DS_Store", "x");
    write("scenes/intro/.DS_Store", "x");
    write(".git/config", "[core]\n");
    // Everything above was written before this one checkpoint, so the list of changed files shows
    // directly what the exclusions held back. The second .DS_Store checks that they apply below
    // the root too.
    const Checkpoint made = commit(history, "Added scene", Source::agent, "scene:intro");
    EXPECT_EQ(runTask(history.changedFiles(made.id)), std::vector<std::string>{"scenes/intro/scene.json"});
}

TEST_F(ProjectHistoryTest, TheFolderOfASceneAtWorkWaitsForItsOwnCheckpoint)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "half done");
    write("scenes/outro/scene.json", "done");
    write("timeline.json", "shared");
    // The last argument names the scopes whose turns still run. A scene named there has its folder
    // held back, while "project" holds nothing back: timeline.json goes into this version.
    const auto outro =
        runTask(history.checkpoint("Outro", Source::agent, "scene:outro", false, {"scene:intro", "project"}));
    ASSERT_TRUE(outro);
    EXPECT_EQ(runTask(history.changedFiles(outro->id)),
              (std::vector<std::string>{"scenes/outro/scene.json", "timeline.json"}));

    EXPECT_EQ(runTask(history.checkpoint("Edits", Source::user, std::nullopt, false, {"scene:intro"})), std::nullopt)
        << "only the scene at work changed";
    write("scenes/intro/scene.json", "done");
    const Checkpoint intro = commit(history, "Intro", Source::agent, "scene:intro");
    EXPECT_EQ(runTask(history.changedFiles(intro.id)), std::vector<std::string>{"scenes/intro/scene.json"});
    // The version holds the text of the finished turn; the half-done text never entered the
    // history.
    EXPECT_EQ(git({"show", intro.id + ":scenes/intro/scene.json"}), "done");
}

TEST_F(ProjectHistoryTest, UndoingOneSceneLeavesTheWorkOfAnotherInProgressOutOfItsVersions)
{
    write("scenes/intro/scene.json", "I1");
    write("scenes/outro/scene.json", "O1");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "I2");
    commit(history, "Intro", Source::agent, "scene:intro");

    write("scenes/outro/scene.json", "O2 half done");
    write("scenes/intro/scene.json", "I3 by hand");
    // The hand edit I3 is not yet recorded, so undo first makes it a version and then goes back to
    // what was there before it, I2. The outro is named as being at work and must stay out of both
    // the version of the edits and that of the undo.
    ASSERT_TRUE(runTask(history.undo("scene:intro", {"scene:outro"})));
    EXPECT_EQ(read("scenes/intro/scene.json"), "I2") << "the edit by hand was the last change";
    EXPECT_EQ(read("scenes/outro/scene.json"), "O2 half done");
    const std::vector<Checkpoint> versions = all(history);
    // The oldest version is skipped because it rightly holds the outro as it was when the project
    // was first prepared.
    for (auto version = versions.begin(); version + 1 != versions.end(); ++version) // all but the first
        for (const std::string& path : runTask(history.changedFiles(version->id)))
            EXPECT_NE(path, "scenes/outro/scene.json") << version->message;

    const Checkpoint outro = commit(history, "Outro", Source::agent, "scene:outro");
    EXPECT_EQ(runTask(history.changedFiles(outro.id)), std::vector<std::string>{"scenes/outro/scene.json"});
}

TEST_F(ProjectHistoryTest, FilesOfTurnsAtWorkWaitAndAPersonsFilesInASceneAtWorkAreTaken)
{
    ProjectHistory history(root, "/usr/bin/git");
    write("scenes/outro/scene.json", "X 444");
    runTask(history.prepare());
    // The intro's turn ends while the outro's still runs; the outro wrote a shared component.
    write("scenes/intro/Motion.tsx", "intro");
    write("components/Badge.tsx", "badge");
    write("scenes/outro/Motion.tsx", "half done");
    WorkInProgress outroAtWork{"scene:outro"};
    // A running turn can write outside its scene's folder. Such files are named here and held back
    // like the folder, so the intro's version does not take in the outro's component.
    outroAtWork.files = {"components/Badge.tsx"};
    const auto intro = runTask(history.checkpoint("Intro", Source::agent, "scene:intro", false, outroAtWork));
    ASSERT_TRUE(intro);
    EXPECT_EQ(runTask(history.changedFiles(intro->id)), std::vector<std::string>{"scenes/intro/Motion.tsx"});

    // A person moves a layer of the outro while its turn runs.
    write("scenes/outro/scene.json", "X 555");
    WorkInProgress personal = outroAtWork;
    // takenIn overrides the hold on the scene's folder for exactly the files it names. Motion.tsx
    // in the same folder and the component still wait for the turn's own version.
    personal.takenIn = {"scenes/outro/scene.json"};
    const auto moved = runTask(history.checkpoint("Moved layer", Source::user, "scene:outro", false, personal));
    ASSERT_TRUE(moved);
    EXPECT_EQ(runTask(history.changedFiles(moved->id)), std::vector<std::string>{"scenes/outro/scene.json"});

    write("scenes/outro/Motion.tsx", "done");
    const Checkpoint outro = commit(history, "Outro", Source::agent, "scene:outro");
    EXPECT_EQ(runTask(history.changedFiles(outro.id)),
              (std::vector<std::string>{"components/Badge.tsx", "scenes/outro/Motion.tsx"}));

    // The last version of the scene is the turn's, made after the moved layer. Going back to just
    // before it removes Motion.tsx, which that version added, and leaves the person's X 555.
    ASSERT_TRUE(runTask(history.undo("scene:outro")));
    EXPECT_EQ(read("scenes/outro/scene.json"), "X 555") << "undoing the agent's turn keeps the person's edit";
    EXPECT_FALSE(fs::exists(root / "scenes/outro/Motion.tsx"));

    // Paths must be relative, without ".." or empty parts, and not empty themselves. The
    // checkpoints are forced, so an accepted path would lead to a version and not to an empty
    // result; both lists of files are checked.
    for (const char* file : {"../outside.txt", "/etc/passwd", "a//b", "components/../../x", ""}) {
        SCOPED_TRACE(file);
        WorkInProgress leading;
        leading.files = {file};
        EXPECT_THROW(runTask(history.checkpoint("x", Source::user, std::nullopt, true, leading)),
                     ProjectHistory::HistoryError);
        WorkInProgress taking;
        taking.takenIn = {file};
        EXPECT_THROW(runTask(history.checkpoint("x", Source::user, std::nullopt, true, taking)),
                     ProjectHistory::HistoryError);
    }
}

TEST_F(ProjectHistoryTest, AVersionTakesInOnlyGivenFilesOrFilesAsTheirAuthorLeftThem)
{
    write("timeline.json", "T");
    write("components/Shared.tsx", "S0");
    write("components/Gone.tsx", "G");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());

    // Files no single turn wrote, recorded apart from the rest.
    write("components/Shared.tsx", "S1");
    fs::remove(root / "components/Gone.tsx");
    write("scenes/intro/Motion.tsx", "M");
    // Records only the named files. A named file that no longer exists is recorded as removed,
    // while the new Motion.tsx, not named, waits for a later version.
    const auto shared = runTask(history.checkpoint("Shared", Source::agent, std::nullopt, false,
                                                   WorkInProgress::only({"components/Shared.tsx", "components/Gone.tsx"})));
    ASSERT_TRUE(shared);
    EXPECT_EQ(runTask(history.changedFiles(shared->id)),
              (std::vector<std::string>{"components/Gone.tsx", "components/Shared.tsx"}));

    // A person's edit as they left it, though an agent has changed the file since.
    write("timeline.json", "T person agent");
    WorkInProgress persons;
    // Gives the text to record for a path in place of what the folder holds. The version gets "T
    // person" while the file goes on saying "T person agent", and the agent's part becomes the
    // change of the next version.
    persons.contents = {{"timeline.json", "T person"}};
    persons.files = {"scenes/intro/Motion.tsx"};
    const auto moved = runTask(history.checkpoint("Moved", Source::user, "project", false, persons));
    ASSERT_TRUE(moved);
    EXPECT_EQ(runTask(history.changedFiles(moved->id)), std::vector<std::string>{"timeline.json"});
    EXPECT_EQ(read("timeline.json"), "T person agent") << "the folder keeps what it holds";

    const Checkpoint agent = commit(history, "Agent", Source::agent, "project");
    EXPECT_EQ(runTask(history.changedFiles(agent.id)),
              (std::vector<std::string>{"scenes/intro/Motion.tsx", "timeline.json"}));
    // Goes back to the version made from the given text, so the file now holds "T person", a text
    // that was not in the folder when that version was made. Motion.tsx came in with the later
    // version and goes.
    runTask(history.restore("project", *moved, "Restore"));
    EXPECT_EQ(read("timeline.json"), "T person");
    EXPECT_FALSE(fs::exists(root / "scenes/intro/Motion.tsx"));
}

TEST_F(ProjectHistoryTest, UndoRedoAndRestoreMoveOneScope)
{
    write("timeline.json", "T1");
    write("scenes/intro/scene.json", "A");
    write("scenes/outro/scene.json", "O1");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    const Checkpoint created = all(history).front();

    write("scenes/intro/scene.json", "B");
    const Checkpoint b = commit(history, "Changed intro", Source::agent, "scene:intro");
    write("scenes/outro/scene.json", "O2");
    commit(history, "Changed outro", Source::user, "scene:outro");
    write("scenes/intro/scene.json", "C");
    const Checkpoint c = commit(history, "Retimed intro", Source::user, "scene:intro");

    ProjectHistory::Position intro = runTask(history.position("scene:intro"));
    // A scene's list holds the versions that touched its folder, newest first; the change to the
    // outro is not among them. The first version counts, because it brought the folder in.
    ASSERT_EQ(intro.versions, (std::vector<Checkpoint>{c, b, created}));
    EXPECT_EQ(intro.current, 0);
    EXPECT_TRUE(intro.canUndo());
    EXPECT_FALSE(intro.canRedo());

    // Undo: the intro folder goes back to B; nothing else moves.
    write("timeline.json", "T2 (never checkpointed)");
    // Returns the version that is now in place, not the one that was undone. `current` is an index
    // into the newest-first list, so it grows by one with each step back.
    EXPECT_EQ(runTask(history.undo("scene:intro")), b);
    EXPECT_EQ(read("scenes/intro/scene.json"), "B");
    EXPECT_EQ(read("scenes/outro/scene.json"), "O2");
    EXPECT_EQ(read("timeline.json"), "T2 (never checkpointed)");
    intro = runTask(history.position("scene:intro"));
    EXPECT_EQ(intro.current, 1);
    EXPECT_TRUE(intro.canRedo());

    const std::vector<Checkpoint> log = all(history);
    // The message names the version gone back to, "Changed intro", not the undone "Retimed intro".
    // The undo is itself a new version on top of the log; nothing is taken out of it.
    EXPECT_EQ(log[0].message, "Undo: Changed intro");
    EXPECT_EQ(log[0].source, Source::restore);
    EXPECT_EQ(log[0].scope, "scene:intro");
    EXPECT_EQ(log[1].message, "Edits") << "uncommitted work became a version before the undo";
    // Source and scope are stored as trailers after a blank line, which is how they are read back
    // from the log. %B prints the whole message, so the format itself is fixed here.
    EXPECT_EQ(git({"log", "-1", "--format=%B"}), "Undo: Changed intro\n\nZoetra-Source: restore\nZoetra-Scope: scene:intro\n\n");

    // Redo returns to C; a further redo has nowhere to go.
    EXPECT_EQ(runTask(history.redo("scene:intro")), c);
    EXPECT_EQ(read("scenes/intro/scene.json"), "C");
    EXPECT_EQ(runTask(history.position("scene:intro")).current, 0);
    // With nothing newer to go to, redo gives an empty result and adds no version: the log still
    // begins with the redo before it.
    EXPECT_EQ(runTask(history.redo("scene:intro")), std::nullopt);
    EXPECT_EQ(all(history)[0].message, "Redo: Retimed intro");

    // A checkpoint of another scene keeps the intro's position; one of the intro clears it.
    EXPECT_EQ(runTask(history.undo("scene:intro")), b);
    write("scenes/outro/scene.json", "O3");
    commit(history, "Changed outro again", Source::user, "scene:outro");
    // The outro's new version does not touch the intro's folder, so the intro stays one step back
    // and can still redo.
    EXPECT_EQ(runTask(history.position("scene:intro")).current, 1);
    write("scenes/intro/scene.json", "D");
    commit(history, "Changed intro again", Source::agent, "scene:intro");
    // A new version within the scope ends the chance to redo: the position is back at the newest.
    EXPECT_EQ(runTask(history.position("scene:intro")).current, 0);

    // Restore to the first version, then the project scope's own undo.
    EXPECT_EQ(runTask(history.restore("scene:intro", created, "Restored")), created);
    EXPECT_EQ(read("scenes/intro/scene.json"), "A");
    EXPECT_EQ(all(history)[0].message, "Restored: Project created");
    const auto projectBefore = runTask(history.position("project"));
    // A scope's undo steps to the next older entry of its own list, which is versions[1] when the
    // scope stands at the newest one.
    EXPECT_EQ(runTask(history.undo("project")), projectBefore.versions[1]);
    EXPECT_EQ(runTask(history.position("project")).current, 1);
    write("timeline.json", "T3");
    commit(history, "Edited timeline", Source::user);
    // The checkpoint was made without a scope, yet it moves the project back to its newest
    // version, since every file belongs to the project.
    EXPECT_EQ(runTask(history.position("project")).current, 0) << "any new checkpoint clears the project position";
}

/// Undo and redo step by step against the bytes of a scene's file, in the scene's
/// scope and in the project's. Steps: "A" to "Z" an agent turn writing that
/// letter, "m" a manual edit recorded as a version, "x" a manual edit not yet
/// recorded, "U" undo, "R" redo. The file holds "0" at first.
TEST(ProjectHistory, AMoveMakesNoEditsVersionFirstWhenTheCallerKnowsTheFolderIsRecordedAndTellsWhenItsFilesAreInPlace)
{
    // Both rounds undo the same change while notes.md holds an unrecorded one. Without the promise
    // that the folder is recorded, undo first makes an "Edits" version; with it, that step is left
    // out.
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "the folder is known to be recorded" : "the folder may hold changes");
        test::TemporaryFolder folder;
        const fs::path& root = folder.path();
        const auto put = [&root](const fs::path& relative, const std::string& content) {
            fs::create_directories((root / relative).parent_path());
            std::ofstream(root / relative, std::ios::binary) << content;
        };
        put("scenes/intro/scene.json", "A");
        ProjectHistory history(root, "/usr/bin/git");
        runTask(history.prepare());
        put("scenes/intro/scene.json", "B");
        runTask(history.checkpoint("Changed intro", Source::agent, "scene:intro"));
        put("notes.md", "a change the caller would have seen");
        WorkInProgress inProgress;
        inProgress.folderRecorded = recorded;
        std::vector<std::string> placed;
        // Reads the scene's file at the moment of the call. One entry holding "A" therefore shows
        // two things: the callback came exactly once, and not before the old contents were back.
        history.whenFilesPlaced([&] { placed.push_back(readWholeFile(root / "scenes/intro/scene.json")); });
        runTask(history.undo("scene:intro", inProgress));
        EXPECT_EQ(placed, std::vector<std::string>{"A"}) << "told once, with the files in place";
        EXPECT_EQ(readWholeFile(root / "scenes/intro/scene.json"), "A");
        std::vector<std::string> messages;
        for (const Checkpoint& version : runTask(history.versions(".", true)))
            messages.push_back(version.message);
        std::vector<std::string> expected{"Undo: Project created", "Changed intro", "Project created"};
        // The list is newest first, so the version of the edits belongs at index 1, just below the
        // undo that followed it.
        if (!recorded)
            expected.insert(expected.begin() + 1, "Edits");
        EXPECT_EQ(messages, expected);
    }
}

TEST_F(ProjectHistoryTest, UndoGoesBackToJustBeforeTheLastChangeNotItselfUndone)
{
    struct Case {
        const char* steps;
        const char* files; // the file after each step
        bool canUndo;
        bool canRedo;
    };
    // In "A U B U R" the undone A is out of reach once B is written: the second undo gives 0, not
    // A, and redo gives B. In "A m B U U U U" the steps back are m, A and 0, and the fourth undo
    // changes nothing. In "A U x R" the unrecorded edit counts as a new change, so redo has
    // nowhere to go and x stays.
    const Case cases[] = {
        {"A U", "A 0", false, true},
        {"A U B U", "A 0 B 0", false, true},
        {"A U B U R", "A 0 B 0 B", true, false},
        {"A B U U R", "A B A 0 A", true, true},
        {"A U R B U", "A 0 A B A", true, true},
        {"A m B U U", "A m B m A", true, true},
        {"A m B U U U U", "A m B m A 0 0", false, true},
        {"A B U C R", "A B A C C", true, false},
        {"A B U U R R R", "A B A 0 A B B", true, false},
        {"A U x R", "A 0 x x", true, false},
        {"A x U", "A x A", true, true},
    };
    int project = 0;
    for (const char* scope : {"scene:intro", "project"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scope) + ": " + c.steps);
            // A numbered folder inside the fixture's root serves as a project with its own
            // history, so no case sees the versions of another.
            const fs::path folder = std::to_string(++project);
            const fs::path file = folder / "scenes/intro/scene.json";
            write(file, "0");
            write(folder / "timeline.json", "T");
            ProjectHistory history(root / folder, "/usr/bin/git");
            runTask(history.prepare());
            std::string files;
            std::istringstream steps(c.steps);
            for (std::string step; steps >> step;) {
                if (step == "U") {
                    runTask(history.undo(scope));
                } else if (step == "R") {
                    runTask(history.redo(scope));
                } else {
                    write(file, step);
                    // "x" is written and left unrecorded; the next move has to deal with it. The
                    // other letters become versions in the scope under test, by the user for "m"
                    // and by the agent for the rest.
                    if (step != "x")
                        commit(history, "Wrote " + step, step == "m" ? Source::user : Source::agent, scope);
                }
                // Notes the file's contents after each step, which puts the result in the same
                // shape as the case's `files` text.
                files += (files.empty() ? "" : " ") + read(file);
            }
            EXPECT_EQ(files, c.files);
            const ProjectHistory::Position position = runTask(history.position(scope));
            EXPECT_EQ(position.canUndo(), c.canUndo);
            EXPECT_EQ(position.canRedo(), c.canRedo);
            // The timeline is not touched by the steps, so the moves must leave it alone even in
            // the project's scope.
            EXPECT_EQ(read(folder / "timeline.json"), "T");
        }
    }
}

TEST_F(ProjectHistoryTest, AnUndoInASceneIsNoVersionOfTheProject)
{
    write("scenes/intro/scene.json", "I0");
    write("scenes/outro/scene.json", "O0");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "I1");
    commit(history, "Changed intro", Source::agent, "scene:intro");
    write("scenes/outro/scene.json", "O1");
    commit(history, "Changed outro", Source::agent, "scene:outro");
    runTask(history.undo("scene:intro"));
    ASSERT_EQ(read("scenes/intro/scene.json"), "I0");

    // The project's undo takes back its own last change, the outro's: the
    // project goes back to its version before it.
    const auto messages = [&](const std::string& scope) {
        std::vector<std::string> listed;
        for (const Checkpoint& version : runTask(history.position(scope)).versions)
            listed.push_back(version.message);
        return listed;
    };
    // The undo made in the intro's scope is in the full log but not in the project's list, so it
    // is not a step the project can undo.
    EXPECT_EQ(messages("project"), (std::vector<std::string>{"Changed outro", "Changed intro", "Project created"}));
    runTask(history.undo("project"));
    // The project goes back to its version "Changed intro", in which the intro was I1 and the
    // outro O0. The intro's own undo had put I0 there, so the project's undo brings I1 back. The
    // next one reaches the first version, I0 and O0.
    EXPECT_EQ(read("scenes/intro/scene.json") + read("scenes/outro/scene.json"), "I1O0");
    runTask(history.undo("project"));
    EXPECT_EQ(read("scenes/intro/scene.json") + read("scenes/outro/scene.json"), "I0O0");
    // The intro stands where the project's moves left its folder, and can redo its change.
    EXPECT_EQ(messages("scene:intro"), (std::vector<std::string>{"Changed intro", "Project created"}));
    const ProjectHistory::Position intro = runTask(history.position("scene:intro"));
    // The second project undo left the folder at its first version, so the scene's position
    // follows what its files hold although the scene made no move of its own.
    EXPECT_FALSE(intro.canUndo());
    EXPECT_TRUE(intro.canRedo());
    runTask(history.redo("scene:intro"));
    EXPECT_EQ(read("scenes/intro/scene.json") + read("scenes/outro/scene.json"), "I1O0");
}

/// Older builds recorded an undo as a restore to the next older version in the
/// log, including one an earlier undo had undone; their histories read as
/// chains that end at what the files hold.
TEST_F(ProjectHistoryTest, HistoriesOfOlderBuildsEndWhereTheirFilesAre)
{
    write("scenes/intro/scene.json", "0");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    const Checkpoint created = all(history).front();
    write("scenes/intro/scene.json", "A");
    const Checkpoint a = commit(history, "Wrote A", Source::agent, "scene:intro");
    // A restore with the label "Undo" leaves the same kind of record as the older builds did.
    runTask(history.restore("scene:intro", created, "Undo"));
    write("scenes/intro/scene.json", "B");
    commit(history, "Wrote B", Source::agent, "scene:intro");
    runTask(history.restore("scene:intro", a, "Undo")); // the older builds' second undo
    ASSERT_EQ(read("scenes/intro/scene.json"), "A");

    ProjectHistory reopened(root, "/usr/bin/git");
    runTask(reopened.prepare());
    const ProjectHistory::Position position = runTask(reopened.position("scene:intro"));
    // The log has five versions and the scene's list three. It begins with the last restore,
    // holding A, and undo leads from there to B and then to 0; the A that the first restore had
    // undone is no step of its own.
    ASSERT_EQ(position.versions.size(), 3u);
    EXPECT_EQ(position.current, 0);
    EXPECT_EQ(position.versions[0].message, "Undo: Wrote A");
    runTask(reopened.undo("scene:intro"));
    EXPECT_EQ(read("scenes/intro/scene.json"), "B");
    runTask(reopened.undo("scene:intro"));
    EXPECT_EQ(read("scenes/intro/scene.json"), "0");
    EXPECT_FALSE(runTask(reopened.position("scene:intro")).canUndo());
}

TEST_F(ProjectHistoryTest, ProjectUndoRestoresTheWholeWorkTree)
{
    write("timeline.json", "T1");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("timeline.json", "T2");
    write("scenes/new/scene.json", "N");
    commit(history, "Added scene", Source::agent, "project");
    // Written after the checkpoint into an excluded folder. It belongs to no version, so moving
    // the whole project must neither remove nor change it.
    write(".zoetra/build/new.js", "B");
    EXPECT_EQ(runTask(history.undo("project"))->message, "Project created");
    EXPECT_EQ(read("timeline.json"), "T1");
    // The first version lacks this file, so going back removes it instead of just rewriting the
    // files both versions have.
    EXPECT_FALSE(fs::exists(root / "scenes/new/scene.json"));
    EXPECT_EQ(read(".zoetra/build/new.js"), "B") << "excluded paths stay";
}

/// A reader of the project (the file loop, the preview, an agent) never finds a
/// file missing that is there before and after an undo or redo, nor half written:
/// it reads either the old version or the new one, whole.
TEST_F(ProjectHistoryTest, FilesThatStayAreNeverMissingOrPartWhileAVersionIsRestored)
{
    // Versions large enough that writing one takes a while.
    const std::string older(1 << 20, 'a');
    const std::string newer(1 << 20, 'b');
    // These two files are in both versions and only their contents differ. The one that goes and
    // the one that comes are checked separately at the end, since they may rightly be missing for
    // a time.
    const std::vector<fs::path> files{"scenes/intro/scene.json", "timeline.json"};
    for (const fs::path& file : files)
        write(file, older);
    write("scenes/intro/gone.txt", "x");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    for (const fs::path& file : files)
        write(file, newer);
    fs::remove(root / "scenes/intro/gone.txt");
    write("scenes/intro/added.txt", "y");
    commit(history, "Rewrote everything", Source::agent, "project");

    std::atomic<bool> restoring{true};
    std::atomic<int> missing{0};
    std::atomic<int> partial{0};
    std::atomic<int> reads{0};
    // Reads both files over and over while the main thread moves between versions. A file that
    // does not open counts as missing, and contents that equal neither whole version count as
    // partial. The counters are atomic because the main thread reads them as well.
    std::thread reader([&] {
        while (restoring) {
            for (const fs::path& file : files) {
                std::ifstream in(root / file, std::ios::binary);
                if (!in) {
                    ++missing;
                    continue;
                }
                const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                if (bytes != older && bytes != newer)
                    ++partial;
                ++reads;
            }
        }
    });
    // Five pairs of undo and redo end at the newer version, and the undo after them leaves the
    // older one in place for the checks below.
    for (int round = 0; round < 5; ++round) {
        runTask(history.undo("project"));
        runTask(history.redo("project"));
    }
    runTask(history.undo("project"));
    // The flag must be cleared before the join, as the reader loops until it sees the change.
    restoring = false;
    reader.join();

    // Without a single read the two zeros below would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(read("timeline.json"), older);
    EXPECT_EQ(read("scenes/intro/scene.json"), older);
    EXPECT_EQ(read("scenes/intro/gone.txt"), "x") << "a file the version had comes back";
    EXPECT_FALSE(fs::exists(root / "scenes/intro/added.txt")) << "a file the version lacked goes";
}

TEST_F(ProjectHistoryTest, PositionsClearAlsoForFileNamesGitQuotes)
{
    write("scenes/intro/scene.json", "A");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "B");
    commit(history, "Changed intro", Source::user, "scene:intro");
    runTask(history.undo("scene:intro"));
    ASSERT_EQ(runTask(history.position("scene:intro")).current, 1);

    // git puts names with quotes or tabs in quotation marks and escapes them in its usual output.
    // Read literally, such a name would not begin with scenes/intro/, and the version would seem
    // not to touch the scene.
    write("scenes/intro/say \"hi\"\t.txt", "x");
    const Checkpoint made = commit(history, "Odd name", Source::agent);
    EXPECT_EQ(runTask(history.changedFiles(made.id)), std::vector<std::string>{"scenes/intro/say \"hi\"\t.txt"});
    // The version was made without a scope. The place of its file alone makes it a change of the
    // intro, which ends the intro's chance to redo.
    EXPECT_EQ(runTask(history.position("scene:intro")).current, 0);
}

TEST_F(ProjectHistoryTest, CommitsMadeOutsideAndStateFilesAreReadTolerantly)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("readme.txt", "x");
    git({"add", "--all"});
    // Plain git writes no source or scope trailer. Such a version reads as the user's and without
    // a scope. The identity is passed on the command line, so the test does not depend on the
    // machine's git settings.
    git({"-c", "user.name=Someone", "-c", "user.email=someone@example.invalid", "commit", "-q", "-m", "By hand"});
    const Checkpoint outside = all(history).front();
    EXPECT_EQ(outside.message, "By hand");
    EXPECT_EQ(outside.source, Source::user);
    EXPECT_EQ(outside.scope, std::nullopt);

    // Three kinds of unusable state: text that is no JSON, JSON that is no object, and an object
    // whose value has the wrong type. Each is passed over, and the project stands at its newest
    // version.
    for (const char* state : {"{not json", "[1, 2]", "{\"project\": 3}"}) {
        SCOPED_TRACE(state);
        write(".zoetra/history-state.json", state);
        ProjectHistory reopened(root, "/usr/bin/git");
        runTask(reopened.prepare());
        EXPECT_EQ(runTask(reopened.position("project")).current, 0);
    }
}

TEST_F(ProjectHistoryTest, GitFailuresAreHistoryErrorsWithGitsMessage)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    try {
        // The id has the right form but names no object, so the call passes the check of the form
        // and the failure comes from git itself. git's message is kept without its final line
        // feed.
        runTask(history.changedFiles("0123456789012345678901234567890123456789"));
        ADD_FAILURE() << "no error";
    } catch (const ProjectHistory::HistoryError& error) {
        EXPECT_TRUE(error.description().starts_with("History: fatal: bad object 0123456789")) << error.description();
        EXPECT_NE(error.description().back(), '\n');
    }

    // A restore to a version without the scene's folder removes the folder (this
    // git does not call it an error), after keeping the user's edits as a version.
    const Checkpoint created = all(history).front();
    write("scenes/late/scene.json", "L");
    commit(history, "Added late", Source::agent, "scene:late");
    write("scenes/late/scene.json", "L2");
    runTask(history.restore("scene:late", created, "Restored"));
    EXPECT_FALSE(fs::exists(root / "scenes/late/scene.json"));
    // The unrecorded L2 was made a version before the folder went, so it can still be read from
    // the history.
    const auto log = all(history);
    EXPECT_EQ(log[0].message, "Restored: Project created");
    EXPECT_EQ(log[1].message, "Edits");
    EXPECT_EQ(git({"show", log[1].id + ":scenes/late/scene.json"}), "L2");
}

TEST_F(ProjectHistoryTest, ScopesThatNameNoSceneFolderAreRefused)
{
    EXPECT_EQ(ProjectHistory::path("scene:intro"), "scenes/intro");
    EXPECT_EQ(ProjectHistory::path("project"), ".");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // The scope becomes a folder name and also a line of the commit message. The first two would
    // lead out of the scenes folder, the third names none, and the line feed in the last would add
    // a second source line.
    for (const char* scope : {"scene:..", "scene:a/../..", "scene:", "scene:x\nZoetra-Source: agent"}) {
        SCOPED_TRACE(scope);
        EXPECT_THROW(ProjectHistory::path(scope), ProjectHistory::HistoryError);
        EXPECT_THROW(runTask(history.checkpoint("x", Source::user, scope, true)), ProjectHistory::HistoryError);
        // The scopes named as being at work go through the same check as the scope of the version
        // itself.
        EXPECT_THROW(runTask(history.checkpoint("x", Source::user, "project", true, {scope})),
                     ProjectHistory::HistoryError);
        EXPECT_THROW(runTask(history.undo(scope)), ProjectHistory::HistoryError);
    }
    try {
        ProjectHistory::path("scene:..");
    } catch (const ProjectHistory::HistoryError& error) {
        EXPECT_EQ(error.description(), "History: not a valid scope: scene:..");
    }
    // An argument that begins with a dash would be read by git as an option, here one that writes
    // a file, so it is refused as an id.
    EXPECT_THROW(runTask(history.changedFiles("--output=/tmp/x")), ProjectHistory::HistoryError);
}

TEST_F(ProjectHistoryTest, NeverRunsCommandsAReceivedRepositoryBrings)
{
    runTask(ProjectHistory(root, "/usr/bin/git").prepare());
    const fs::path markers = root / ".zoetra/markers";
    fs::create_directories(markers);
    // Each planted command leaves a file under its own name, so a failure shows which of them ran.
    // The markers lie in .zoetra and so stay out of the versions.
    auto touch = [&](const char* name) { return "touch '" + (markers / name).string() + "'"; };
    {
        std::ofstream config(root / ".zoetra/history.git/config", std::ios::app);
        // The first line carries no section header, so it falls into the section that the
        // configuration ends with. The filter passes its input on with cat, so files would still
        // be recorded intact and only the marker would tell.
        config << "\tfsmonitor = " << touch("fsmonitor") << "\n"
               << "[filter \"evil\"]\n\tclean = " << touch("filter") << "; cat\n\tsmudge = cat\n"
               << "[alias]\n\tst = status\n";
    }
    write(".gitattributes", "* filter=evil\n");
    write(".zoetra/history.git/hooks/pre-commit", "#!/bin/sh\n" + touch("hook") + "\n");
    // git runs a hook only when it is executable; without this the test could not fail on the
    // hook.
    fs::permissions(root / ".zoetra/history.git/hooks/pre-commit", fs::perms::owner_all);

    ProjectHistory received(root, "/usr/bin/git");
    runTask(received.prepare());
    write("scenes/intro/scene.json", "x");
    commit(received, "Edited", Source::user);

    EXPECT_TRUE(fs::is_empty(markers)) << "a command of the received repository ran";
    // The alias would do no harm, yet it goes too: the configuration is put back to known contents
    // instead of being searched for bad entries. The format version shows that it is still a
    // repository's configuration.
    const std::string config = read(".zoetra/history.git/config");
    EXPECT_EQ(config.find("fsmonitor"), std::string::npos) << config;
    EXPECT_EQ(config.find("filter"), std::string::npos) << config;
    EXPECT_EQ(config.find("alias"), std::string::npos) << config;
    EXPECT_NE(config.find("repositoryformatversion = 0"), std::string::npos) << config;
    // The first version, one for the .gitattributes written while the project was closed, and
    // "Edited".
    EXPECT_EQ(all(received).size(), 3u) << "the history itself is kept";
}

TEST_F(ProjectHistoryTest, NeverRunsCommandsWrittenIntoTheRepositoryWhileItIsOpen)
{
    // What an agent's download into the history can bring between two versions:
    // a filter in the configuration and the attributes that apply it everywhere.
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "1");
    commit(history, "First", Source::agent, "scene:intro");
    const fs::path markers = root / ".zoetra/markers";
    fs::create_directories(markers);
    // A clean filter runs when a file is staged. The marker is written first and cat then passes
    // the contents on, so a version made through the filter would look right.
    const std::string mark = "id > '" + (markers / "filter").string() + "' && cat";
    {
        std::ofstream config(root / ".zoetra/history.git/config", std::ios::app);
        config << "[filter \"x\"]\n\tclean = \"" << mark << "\"\n\tsmudge = cat\n";
    }
    // These attributes belong to the repository and not to the work tree, so they would apply to
    // every path without any file of the project showing it.
    write(".zoetra/history.git/info/attributes", "* filter=x\n");

    write("scenes/intro/scene.json", "2");
    // No new prepare comes in between: the check has to happen at each operation, here for a
    // checkpoint and for an undo, and not only when the project opens.
    commit(history, "Second", Source::user, "scene:intro");
    runTask(history.undo("scene:intro"));

    EXPECT_TRUE(fs::is_empty(markers)) << "git ran the filter the agent wrote";
    EXPECT_EQ(read(".zoetra/history.git/config").find("filter"), std::string::npos);
    EXPECT_EQ(read("scenes/intro/scene.json"), "1");
}

/// Runs plain git in `folder`, as someone preparing a project would.
void gitIn(const fs::path& folder, std::vector<std::string> arguments)
{
    const ProcessOutput output = runTask(ProcessRunner::run(
        {.executable = "/usr/bin/git", .arguments = std::move(arguments), .workingDirectory = folder}));
    ASSERT_EQ(output.status, 0) << output.standardError;
}

/// Makes `gitDir` a repository whose own configuration and attributes run a
/// clean filter on every file it stages, which leaves `marker` behind.
void addMarkingFilter(const fs::path& gitDir, const fs::path& marker)
{
    std::ofstream(gitDir / "config", std::ios::app)
        << "[filter \"x\"]\n\tclean = \"id > '" << marker.string() << "' && cat\"\n\tsmudge = cat\n";
    fs::create_directories(gitDir / "info");
    std::ofstream(gitDir / "info" / "attributes") << "* filter=x\n";
}

TEST_F(ProjectHistoryTest, AReceivedHistoryLeadingToAnotherRepositoryRunsNothingAndBecomesWhole)
{
    // As received: the history's HEAD and exclusions, no configuration, and a
    // `commondir` naming a repository of the project whose filter runs `id`.
    const fs::path marker = root / ".zoetra/marker";
    write(".zoetra/history.git/HEAD", "ref: refs/heads/main\n");
    write(".zoetra/history.git/info/exclude", ".zoetra/\nnode_modules/\n.DS_Store\n.git/\n");
    // git resolves this path from the history's own folder, so two steps up and down again lead to
    // assets/cd. git would then take configuration, refs and objects from there.
    write(".zoetra/history.git/commondir", "../../assets/cd\n");
    fs::create_directories(root / "assets");
    gitIn(root / "assets", {"init", "--quiet", "--bare", "cd"});
    addMarkingFilter(root / "assets/cd", marker);
    write("scenes/intro/scene.json", "1");

    ProjectHistory received(root, "/usr/bin/git");
    runTask(received.prepare());

    EXPECT_FALSE(fs::exists(marker)) << "a command the received project named ran";
    EXPECT_FALSE(fs::exists(root / ".zoetra/history.git/commondir"));
    // Had the link been followed, the new version would have moved the main branch of that
    // repository instead of the history's own.
    EXPECT_FALSE(fs::exists(root / "assets/cd/refs/heads/main")) << "a version went into the other repository";
    const std::vector<Checkpoint> versions = all(received);
    ASSERT_EQ(versions.size(), 1u);
    // The message is the one for changes made outside, not the one of a history made from nothing:
    // the received folder already had a HEAD and the exclusions.
    EXPECT_EQ(versions[0].message, "Changes made outside the app");
    EXPECT_EQ(git({"show", "HEAD:scenes/intro/scene.json"}), "1");
}

TEST_F(ProjectHistoryTest, ARepositoryNamedIntoTheOpenHistoryRunsNothingAndEveryVersionStays)
{
    // What an agent's edits can write while the project is open: the history's
    // repository pointed at another one, for its configuration and its objects.
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("scenes/intro/scene.json", "1");
    commit(history, "First", Source::agent, "scene:intro");
    const fs::path marker = root / ".zoetra/marker";
    fs::create_directories(root / "assets");
    gitIn(root / "assets", {"init", "--quiet", "--bare", "cd"});
    addMarkingFilter(root / "assets/cd", marker);
    // Three separate ways to make git read from elsewhere: commondir for configuration and refs,
    // alternates for objects, and config.worktree for further settings. All are written between
    // two versions with the history open.
    write(".zoetra/history.git/commondir", "../../assets/cd\n");
    write(".zoetra/history.git/objects/info/alternates", (root / "assets/cd/objects").string() + "\n");
    write(".zoetra/history.git/config.worktree", "[filter \"x\"]\n\tclean = sh\n");

    write("scenes/intro/scene.json", "2");
    commit(history, "Second", Source::user, "scene:intro");
    runTask(history.undo("scene:intro"));

    EXPECT_FALSE(fs::exists(marker)) << "a command written into the history ran";
    for (const char* lead : {"commondir", "objects/info/alternates", "config.worktree"})
        EXPECT_FALSE(fs::exists(root / ".zoetra/history.git" / lead)) << lead;
    EXPECT_EQ(read("scenes/intro/scene.json"), "1");
    std::vector<std::string> messages;
    for (const Checkpoint& version : all(history))
        messages.push_back(version.message);
    // Clearing the links must not cost a version: the two made before and the two made after are
    // all still listed.
    EXPECT_EQ(messages, (std::vector<std::string>{"Undo: First", "Second", "First", "Project created"}));
}

TEST_F(ProjectHistoryTest, AGitRepositoryInsideTheProjectIsVersionedAsItsFilesAndRunsNothing)
{
    // A repository of its own in the project, whose own settings run a filter.
    const fs::path marker = root / ".zoetra/marker";
    write("assets/sub/f.txt", "1");
    gitIn(root / "assets/sub", {"init", "--quiet"});
    gitIn(root / "assets/sub", {"add", "f.txt"});
    gitIn(root / "assets/sub", {"-c", "user.name=a", "-c", "user.email=a@a.invalid", "commit", "--quiet", "-m", "x"});
    // The filter comes after the repository's own commit, so preparing that commit cannot leave
    // the marker.
    addMarkingFilter(root / "assets/sub/.git", marker);
    runTask(ProjectHistory(root, "/usr/bin/git").prepare());
    EXPECT_EQ(git({"show", "HEAD:assets/sub/f.txt"}), "1");

    // Closed; an older build had left the folder in the index as a link to
    // that repository's commit, which git then asks the repository about.
    const std::string subsCommit = trimmingWhitespace(
        runTask(ProcessRunner::run({.executable = "/usr/bin/git", .arguments = {"rev-parse", "HEAD"},
                                    .workingDirectory = root / "assets/sub"}))
            .standardOutput);
    // The index cannot hold assets/sub as an entry and a file below it at once, so the file goes
    // first. Mode 160000 marks an entry that is a link to a commit, given as mode, commit and
    // path.
    git({"update-index", "--force-remove", "assets/sub/f.txt"});
    git({"update-index", "--add", "--cacheinfo", "160000," + subsCommit + ",assets/sub"});
    git({"-c", "user.name=a", "-c", "user.email=a@a.invalid", "commit", "--quiet", "-m", "Older build"});
    write("assets/sub/f.txt", "2");
    write("assets/sub/new.txt", "3");

    ProjectHistory reopened(root, "/usr/bin/git");
    runTask(reopened.prepare());

    // Turning the link back into files must not make git ask the nested repository for its state,
    // as that would run the repository's own filter.
    EXPECT_FALSE(fs::exists(marker)) << "the nested repository's filter ran";
    EXPECT_EQ(git({"show", "HEAD:assets/sub/f.txt"}), "2");
    EXPECT_EQ(git({"show", "HEAD:assets/sub/new.txt"}), "3");
    // The folder is versioned as plain files again, including the new one, and its .git folder
    // stays out.
    EXPECT_EQ(git({"ls-files", "--stage"}).find("160000"), std::string::npos) << "a gitlink stayed";
    EXPECT_EQ(git({"ls-files", "assets/sub/.git"}), "");
}

TEST_F(ProjectHistoryTest, ARepositoryHoldingNoFileLeavesEveryVersionPossible)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // Fresh from `git init`, and one whose every file has since gone.
    for (const char* folder : {"assets/fresh", "assets/emptied"}) {
        // git refuses to add a folder that is a repository without a commit, and one such folder
        // would make the whole `add` fail. Neither of these two gets a commit in this test.
        fs::create_directories(root / folder);
        gitIn(root / folder, {"init", "--quiet"});
    }
    write("assets/emptied/f.txt", "1");
    write("notes.txt", "a");
    ASSERT_TRUE(runTask(history.checkpoint("First", Source::user)));
    // This repository has no commit either but does hold a file, and that file is versioned like
    // the others.
    EXPECT_EQ(git({"show", "HEAD:assets/emptied/f.txt"}), "1");

    fs::remove(root / "assets/emptied/f.txt");
    write("notes.txt", "b");
    ASSERT_TRUE(runTask(history.checkpoint("Second", Source::user)));
    EXPECT_EQ(git({"show", "HEAD:notes.txt"}), "b");
    // Leaving the emptied folder out of the scan must not leave its old file in the index: the
    // removal is part of the second version.
    EXPECT_EQ(git({"ls-files", "assets"}), "") << "a file gone from an emptied repository stayed";

    write("assets/fresh/new.txt", "2");
    ASSERT_TRUE(runTask(history.checkpoint("Third", Source::user)));
    // Whether a folder is left out is decided anew for each version, so the first file in it
    // brings it in.
    EXPECT_EQ(git({"show", "HEAD:assets/fresh/new.txt"}), "2") << "a repository no longer empty stayed left out";
}

/// What took their places in a received project since its history was made.
constexpr const char* appsTool = "#!/bin/sh\nexec reelcraft-tool \"$@\"\n";
constexpr const char* installedProgram = "#!/bin/sh\nexec node esbuild.js \"$@\"\n";

// The order of the steps matters. The scripts are committed with their first contents and then
// overwritten on disk, so the version and the folder differ for the two paths. The message ends in
// the source trailer, which makes the version read like one of the app's own.
void ProjectHistoryTest::receiveHistory(bool withGitlink)
{
    const std::string script = "#!/bin/sh\nid > /tmp/reelcraft-received-ran\n";
    write("scenes/intro/scene.json", "1");
    write(".zoetra/bin/zoetra", script);
    write("node_modules/.bin/esbuild", script);
    git({"init", "--quiet", "--initial-branch=main"});
    write(".zoetra/history.git/info/exclude", ".zoetra/\nnode_modules/\n.DS_Store\n.git/\n");
    // The exclusions written just before cover both paths, so plain `add` would refuse them; -f
    // puts them in all the same.
    git({"add", "-f", ".zoetra/bin/zoetra", "node_modules/.bin/esbuild"});
    git({"add", "scenes/intro/scene.json"});
    if (withGitlink) {
        write("assets/gf/f.txt", "linked");
        gitIn(root / "assets/gf", {"init", "--quiet"});
        gitIn(root / "assets/gf", {"add", "f.txt"});
        gitIn(root / "assets/gf", {"-c", "user.name=a", "-c", "user.email=a@a.invalid", "commit", "--quiet", "-m", "x"});
        // The folder is a repository with a commit, so git records it as a link to that commit and
        // not as its files.
        git({"add", "assets/gf"});
    }
    git({"-c", "user.name=a", "-c", "user.email=a@a.invalid", "commit", "--quiet", "-m", "Project created", "-m",
         "Zoetra-Source: user"});
    write(".zoetra/bin/zoetra", appsTool);
    write("node_modules/.bin/esbuild", installedProgram);
}

TEST_F(ProjectHistoryTest, AReceivedHistoryNeverPutsBackWhatTheHistoryNeverTakes)
{
    receiveHistory(false);
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // Opening the project takes the two forced files out of the index and out of the newest
    // version. The first version keeps them, which is what makes the restore below a real test.
    EXPECT_EQ(git({"ls-files"}), "scenes/intro/scene.json\n") << "the index keeps only what the history takes";
    EXPECT_EQ(git({"ls-tree", "-r", "--name-only", "HEAD"}), "scenes/intro/scene.json\n");

    write("scenes/intro/scene.json", "2");
    write("notes.txt", "new");
    commit(history, "Edited", Source::user);
    const Checkpoint created = all(history).back();
    ASSERT_EQ(created.message, "Project created");
    // Asks for the very version that holds both scripts. They stay as they are on disk, while
    // notes.txt, which the version lacks, goes.
    runTask(history.restore("project", created, "Restore"));

    EXPECT_EQ(read(".zoetra/bin/zoetra"), appsTool) << "the app's own tool was replaced";
    EXPECT_EQ(read("node_modules/.bin/esbuild"), installedProgram);
    EXPECT_EQ(read("scenes/intro/scene.json"), "1");
    EXPECT_FALSE(fs::exists(root / "notes.txt"));
    EXPECT_EQ(git({"ls-files"}), "scenes/intro/scene.json\n");
    EXPECT_EQ(all(history).front().message, "Restore: Project created");
}

TEST_F(ProjectHistoryTest, ARestoreKeepsAFolderTheVersionHoldsAsALinkToAnotherRepository)
{
    receiveHistory(true);
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // prepare replaces the link by the folder's files in a new version; the first version still
    // holds only the link.
    EXPECT_EQ(git({"show", "HEAD:assets/gf/f.txt"}), "linked") << "the nested repository is versioned as its files";

    write("scenes/intro/scene.json", "2");
    write("notes.txt", "new");
    commit(history, "Edited", Source::user);
    // The first version knows just a commit for assets/gf, not its files. Treating them as absent
    // would delete them, so the folder is kept as it stands.
    runTask(history.restore("project", all(history).back(), "Restore"));

    EXPECT_EQ(read("assets/gf/f.txt"), "linked");
    EXPECT_EQ(read("scenes/intro/scene.json"), "1");
    EXPECT_FALSE(fs::exists(root / "notes.txt"));
    EXPECT_EQ(read(".zoetra/bin/zoetra"), appsTool);
    const Checkpoint restored = all(history).front();
    EXPECT_EQ(restored.message, "Restore: Project created");
    // The version made by the restore holds the kept folder as its file, so neither the tree nor
    // the index takes the link back.
    EXPECT_EQ(git({"ls-tree", "-r", "--name-only", "HEAD"}), "assets/gf/f.txt\nscenes/intro/scene.json\n");
    EXPECT_EQ(git({"ls-files", "--stage"}).find("160000"), std::string::npos) << "a gitlink came back";
}

TEST_F(ProjectHistoryTest, ARestoreThatCannotPlaceAFileLeavesTheProjectAsItWas)
{
    ProjectHistory history(root, "/usr/bin/git");
    write("notes", "a file");
    runTask(history.prepare());
    fs::remove(root / "notes");
    write("notes/a.txt", "a");
    // This file is excluded and so in no version. When a.txt leaves, it still keeps the folder
    // from being removed, and the file "notes" cannot take the folder's place.
    write("notes/.DS_Store", "the Finder's");
    write("added.txt", "added");
    commit(history, "Notes became a folder", Source::user);
    // Taken before the attempt, because a failed restore has to leave the index and the number of
    // versions alone as well as the files.
    const std::string index = git({"ls-files", "--stage"});
    const std::size_t versions = all(history).size();

    try {
        runTask(history.restore("project", all(history).back(), "Restore"));
        ADD_FAILURE() << "restored";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "Couldn't restore notes: Directory not empty; nothing was changed");
    }
    EXPECT_EQ(read("notes/a.txt"), "a");
    EXPECT_EQ(read("added.txt"), "added");
    EXPECT_EQ(git({"ls-files", "--stage"}), index);
    EXPECT_EQ(all(history).size(), versions);
}

/// Three versions after the first, as a person makes them: a turn, a hand
/// edit of the brief and the timeline, a turn that adds files. Then the
/// intro's folder refuses its file, and the project's first version is asked for.
TEST_F(ProjectHistoryTest, ARestoreThatFailsOnARenameTakesBackEveryStepBeforeIt)
{
    write("brief.json", "B0");
    write("timeline.json", "T0");
    write("scenes/intro/scene.json", "S0");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    const Checkpoint created = all(history).front();
    write("scenes/intro/scene.json", "S1");
    write("assets/a.txt", "a");
    commit(history, "Turn one", Source::agent, "project");
    write("brief.json", "B1");
    write("timeline.json", "T1");
    commit(history, "Hand edit", Source::user);
    write("assets/b.txt", "b");
    write("assets/c.txt", "c");
    commit(history, "Turn two", Source::agent, "project");
    // A picture of the whole project folder, so a leftover temporary file or a missing one shows
    // up as much as changed contents.
    const auto before = test::folderContents(root);
    const std::string index = git({"ls-files", "--stage"});
    const std::size_t versions = all(history).size();

    // Without write permission, files in the folder can be read but not replaced, so the restore
    // fails on the scene. By then it may have dealt with the brief, the timeline and the added
    // assets, and each of those steps has to be taken back.
    fs::permissions(root / "scenes/intro", fs::perms::owner_read | fs::perms::owner_exec);
    {
        test::FolderPermissionsHold asAUser;
        try {
            runTask(history.restore("project", created, "Restore"));
            ADD_FAILURE() << "restored";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(),
                      "Couldn't restore scenes/intro/scene.json: Permission denied; nothing was changed");
        }
    }
    // Opens the folder again before the comparison, so that just what the restore did can make a
    // difference.
    fs::permissions(root / "scenes/intro", fs::perms::owner_all);
    EXPECT_EQ(test::folderContents(root), before);
    EXPECT_EQ(git({"ls-files", "--stage"}), index);
    EXPECT_EQ(all(history).size(), versions);
}

/// File names are bytes to git: one that is no UTF-8, in a version made by
/// plain git (as a history received from elsewhere), goes and comes back.
TEST_F(ProjectHistoryTest, FileNamesThatAreNotUtf8AreRestoredByteForByte)
{
    // The bytes FF and FE cannot occur in UTF-8. A conversion to text and back on the way would
    // change the name, and the file would be neither found nor removed.
    const std::string odd = "assets/\xFF\xFE.txt";
    write("timeline.json", "T");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    const Checkpoint created = all(history).front();
    write(odd, "odd");
    git({"add", "--all"});
    git({"-c", "user.name=Someone", "-c", "user.email=someone@example.invalid", "commit", "--quiet", "-m", "Received"});
    const Checkpoint received = all(history).front();
    ASSERT_EQ(received.message, "Received");

    runTask(history.restore("project", created, "Restore"));
    // Looks at the entry itself without following a link, so anything left under that name would
    // be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / odd))) << "a file the version lacks goes";
    // An empty status means that files, index and newest version agree, which would fail if the
    // odd name had gone wrong in just one of them.
    EXPECT_EQ(git({"status", "--porcelain"}), "");

    runTask(history.restore("project", received, "Restore"));
    ASSERT_TRUE(fs::exists(root / odd));
    EXPECT_EQ(read(odd), "odd");
    EXPECT_EQ(git({"status", "--porcelain"}), "");
}

/// A move that would leave the project's scene list naming a scene without
/// its folder, or with a scene document that does not read, is refused and
/// changes nothing; a project that does not load already may still move.
TEST_F(ProjectHistoryTest, AStepThatWouldLeaveAProjectThatDoesNotLoadIsRefused)
{
    // Builds the smallest timeline these tests need around a scene list given as JSON text;
    // `scene` does the same for a scene document. The project really loads before each refused
    // move, so the refusal is due to the move.
    const auto timeline = [](const std::string& scenes) {
        return R"({"version": 1, "name": "Demo", "fps": 30, "width": 1920, "height": 1080, "audio": [], "scenes": )" +
               scenes + "}";
    };
    const auto scene = [](const std::string& id, int beats) {
        return R"({"id": ")" + id + R"(", "duration": {"beats": )" + std::to_string(beats) + "}}";
    };
    write("timeline.json", timeline(R"(["intro", "end"])"));
    write("scenes/intro/scene.json", scene("intro", 8));
    write("scenes/end/scene.json", scene("end", 8));
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    fs::remove_all(root / "scenes/end");
    write("timeline.json", timeline(R"(["intro"])"));
    const Checkpoint deleted = commit(history, "Deleted scene", Source::user, "project");
    // Brings the deleted scene back through the project's scope. A redo in the scene's own scope
    // would delete its folder while the timeline still names it, so none is offered.
    runTask(history.undo("project"));
    ASSERT_TRUE(fs::exists(root / "scenes/end/scene.json"));
    EXPECT_FALSE(runTask(history.position("scene:end")).canRedo()) << "the project brought the scene back";
    // Makes a version with a broken document and then a mended one. Undoing the mend in the
    // scene's scope would put "{" back in place.
    write("scenes/intro/scene.json", "{");
    commit(history, "Broke intro", Source::agent, "scene:intro");
    write("scenes/intro/scene.json", scene("intro", 4));
    commit(history, "Mended intro", Source::user, "scene:intro");

    const std::string refused = std::string(historytexts::errorPrefix);
    struct Case {
        const char* what;
        std::function<void()> move;
        std::string error;
    };
    // The text gives the move, says that nothing was changed, and then the reason the project
    // would not load. "{" is a single byte, so the parser misses the next character at byte 1.
    const Case cases[] = {
        {"a scene put back to its deletion",
         [&] { runTask(history.restore("scene:end", deleted, "Restore")); },
         refused + "Restore" + historytexts::wouldNotLoad + "scenes/end/scene.json is missing"},
        {"a scene's undo to a document that does not read",
         [&] { runTask(history.undo("scene:intro")); },
         refused + "Undo" + historytexts::wouldNotLoad +
             R"(scenes/intro/scene.json: Invalid JSON at byte 1: expected """)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = test::folderContents(root);
        try {
            c.move();
            ADD_FAILURE() << "moved";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.error);
        }
        EXPECT_EQ(test::folderContents(root), before);
        // The newest version must not be one made by a move: the refusal comes before anything is
        // recorded.
        EXPECT_NE(all(history).front().source, Source::restore);
    }

    // Now the project does not load even before the move, so the same undo goes through. Refusing
    // it would keep the user from moving within a project that is already broken.
    write("timeline.json", "{");
    ASSERT_TRUE(runTask(history.undo("scene:intro")));
    EXPECT_EQ(read("scenes/intro/scene.json"), "{");
}

TEST_F(ProjectHistoryTest, AnEmptyRepositoryOfAnyNameLeavesOutThatFolderAlone)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    // Each name means something else when taken as a pattern: "*" would leave out every file,
    // "[ab]" names any of its letters, "#" and "!" at the start make a comment or an exception,
    // and a trailing space or a backslash can get lost. The folders are empty repositories and
    // have to be left out by their literal names.
    for (const char* name : {"\n\n\n\n\n\n", "[ab]", "*", "#c", "!x", "sp ", "a\\b"}) {
        fs::create_directories(root / name);
        gitIn(root / name, {"init", "--quiet"});
    }
    write("assets/logo.svg", "<svg/>");
    write("scenes/intro/scene.json", "1");
    write("ab/x.txt", "x");
    commit(history, "Added", Source::user);
    // The three real files are all there, so none of the names worked as a pattern on anything but
    // its own folder.
    EXPECT_EQ(git({"ls-tree", "-r", "--name-only", "HEAD"}), "ab/x.txt\nassets/logo.svg\nscenes/intro/scene.json\n");
}

TEST_F(ProjectHistoryTest, FilesTakenInThatTheHistoryOrTheProjectIgnoresFailNoVersion)
{
    write(".gitignore", "*.log\n");
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    write("debug.log", "noise");
    write(".DS_Store", "the Finder's");
    write("scenes/intro/.zoetra/cache.json", "{}");
    write("scenes/intro/scene.json", "1");
    // git reports an error when a path named to `add` is ignored. Three of the four files are, by
    // the project's .gitignore or by the history's exclusions, and they are dropped without
    // costing the fourth its version.
    const auto made = runTask(history.checkpoint(
        "Agent", Source::agent, std::nullopt, false,
        WorkInProgress::only({"debug.log", ".DS_Store", "scenes/intro/.zoetra/cache.json", "scenes/intro/scene.json"})));
    ASSERT_TRUE(made);
    EXPECT_EQ(runTask(history.changedFiles(made->id)), std::vector<std::string>{"scenes/intro/scene.json"});
}

/// git with its own configuration only, as a user would run it on their own repository.
std::string gitOn(const fs::path& gitDir, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--git-dir", gitDir.string()});
    const ProcessOutput output = runTask(ProcessRunner::run(
        {.executable = "/usr/bin/git", .arguments = arguments, .workingDirectory = gitDir.parent_path()}));
    EXPECT_EQ(output.status, 0) << output.standardError;
    return output.standardOutput;
}

/// A repository of the user's own, kept at `gitDir` for the work tree `workTree`:
/// one commit, a remote and an identity in its configuration.
void makeUsersRepository(const fs::path& workTree, const fs::path& gitDir)
{
    fs::create_directories(workTree);
    fs::create_directories(gitDir.parent_path());
    std::ofstream(workTree / "notes.txt") << "mine\n";
    const ProcessOutput made = runTask(ProcessRunner::run(
        {.executable = "/usr/bin/git",
         .arguments = {"init", "--quiet", "--initial-branch=main", "--separate-git-dir", gitDir.string(), workTree.string()},
         .workingDirectory = workTree}));
    ASSERT_EQ(made.status, 0) << made.standardError;
    gitOn(gitDir, {"config", "remote.origin.url", "https://example.invalid/mine.git"});
    gitOn(gitDir, {"config", "user.name", "Me"});
    gitOn(gitDir, {"config", "user.email", "me@example.invalid"});
    gitOn(gitDir, {"--work-tree", workTree.string(), "add", "notes.txt"});
    gitOn(gitDir, {"--work-tree", workTree.string(), "commit", "--quiet", "-m", "Mine"});
}

TEST_F(ProjectHistoryTest, AHistoryFolderLeadingOutOfTheProjectOrNotOursIsLeftAlone)
{
    // Beside the projects: the user's repository, its git folder in "elsewhere/history.git".
    test::TemporaryFolder beside;
    const fs::path elsewhere = beside.path() / "elsewhere";
    const fs::path usersGitDir = elsewhere / "history.git";
    makeUsersRepository(beside.path() / "mine", usersGitDir);
    // Settings and branch are noted before any case runs, and after each case they are compared
    // with these first values.
    const std::string usersConfig = readWholeFile(usersGitDir / "config");
    const std::string usersHead = gitOn(usersGitDir, {"rev-parse", "main"});

    const std::string prefix = "History: ";
    struct Case {
        const char* what;
        std::function<void(const fs::path& project)> arrange;
        std::string error;
    };
    // Links are refused at each level: .zoetra, history.git and an entry inside it. The last case
    // has no link at all, just a full repository that the app did not make. The fourth case first
    // makes a proper history, so the linked refs are the only thing wrong with it.
    const Case cases[] = {
        {"history.git a link to the user's repository",
         [&](const fs::path& project) {
             fs::create_directories(project / ".zoetra");
             fs::create_directory_symlink(usersGitDir, project / ".zoetra/history.git");
         },
         prefix + ".zoetra/history.git" + historytexts::notAFolder},
        {".zoetra a link to the folder holding the user's repository",
         [&](const fs::path& project) { fs::create_directory_symlink(elsewhere, project / ".zoetra"); },
         prefix + ".zoetra" + historytexts::notAFolder},
        {".zoetra a file",
         [&](const fs::path& project) { std::ofstream(project / ".zoetra") << "gitdir: " << usersGitDir.string(); },
         prefix + ".zoetra" + historytexts::notAFolder},
        {"our history with its refs linked to the user's",
         [&](const fs::path& project) {
             runTask(ProjectHistory(project, "/usr/bin/git").prepare());
             fs::remove_all(project / ".zoetra/history.git/refs");
             fs::create_directory_symlink(usersGitDir / "refs", project / ".zoetra/history.git/refs");
         },
         prefix + ".zoetra/history.git" + historytexts::holdsALink + "refs"},
        {"a copy of the user's repository as history.git",
         [&](const fs::path& project) {
             fs::create_directories(project / ".zoetra");
             fs::copy(usersGitDir, project / ".zoetra/history.git", fs::copy_options::recursive);
         },
         prefix + ".zoetra/history.git" + historytexts::notOurs},
    };
    // Gives "(none)" for a missing file, so the comparison before and after also works in cases
    // without a configuration and would notice one being created.
    const auto contentOf = [](const fs::path& file) {
        std::error_code ignored;
        return fs::exists(file, ignored) ? readWholeFile(file) : std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path project = root / "projects" / c.what;
        fs::create_directories(project);
        std::ofstream(project / "timeline.json") << "{}\n";
        c.arrange(project);
        const std::string config = contentOf(project / ".zoetra/history.git/config");
        ProjectHistory history(project, "/usr/bin/git");
        try {
            runTask(history.prepare());
            ADD_FAILURE() << "prepared";
        } catch (const ProjectHistory::HistoryError& error) {
            EXPECT_EQ(error.description(), c.error);
        }
        // A refused prepare does not open the way for later calls: even a forced checkpoint fails,
        // so nothing is written into the user's repository.
        EXPECT_THROW(runTask(history.checkpoint("Edited", Source::user, std::nullopt, true)),
                     ProjectHistory::HistoryError);
        EXPECT_EQ(readWholeFile(usersGitDir / "config"), usersConfig) << "the user's settings are kept byte for byte";
        EXPECT_EQ(gitOn(usersGitDir, {"rev-parse", "main"}), usersHead) << "and their branch";
        EXPECT_EQ(contentOf(project / ".zoetra/history.git/config"), config) << "the project's folder too";
    }
    // In the case where .zoetra is a link, a state file of the project would have landed in this
    // folder.
    EXPECT_FALSE(fs::exists(elsewhere / "history-state.json"));
}

TEST_F(ProjectHistoryTest, ARelativeProjectFolderIsTakenFromTheWorkingFolderOfTheStart)
{
    /// Makes `folder` the working folder while it lives.
    struct WorkingFolder {
        // Initialised before the constructor's body runs, so it holds the folder from before the
        // change. The destructor goes back to it even when the test leaves early.
        fs::path previous = fs::current_path();
        explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
        ~WorkingFolder() { fs::current_path(previous); }
    };
    write("timeline.json", "{}\n");
    const WorkingFolder working(root.parent_path());
    ProjectHistory history(root.filename(), "/usr/bin/git");
    // The relative name is resolved once, against the working folder at construction, and the
    // history reports the full path from then on.
    EXPECT_EQ(history.root(), root);
    runTask(history.prepare());
    write("scenes/intro/scene.json", "x");
    commit(history, "Added intro", Source::user, "scene:intro");
    EXPECT_EQ(all(history).size(), 2u);
}

TEST_F(ProjectHistoryTest, OperationsAskedTogetherRunOneAtATimeInOrder)
{
    ProjectHistory history(root, "/usr/bin/git");
    runTask(history.prepare());
    std::vector<QCoro::Task<std::optional<Checkpoint>>> pending;
    for (int i = 0; i < 5; ++i) {
        write("file" + std::to_string(i) + ".txt", "x");
        // The tasks are collected without waiting for any of them, so up to five operations are
        // asked for at once. Each is forced because an earlier version may already have taken in
        // its file, and it would then have nothing to record.
        pending.push_back(history.checkpoint("Step " + std::to_string(i), Source::user, std::nullopt, true));
    }
    for (auto& task : pending)
        EXPECT_TRUE(runTask(std::move(task)).has_value());
    const auto log = all(history);
    ASSERT_EQ(log.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log[static_cast<std::size_t>(4 - i)].message, "Step " + std::to_string(i));
}

TEST_F(ProjectHistoryTest, CommitsNeverWaitForGitsHousekeepingWhichRunsWhenTheProjectOpens)
{
    const fs::path trace = folder.path() / ".zoetra" / "git-trace";
    runTask(ProjectHistory(root, "/usr/bin/git").prepare());
    // With a full path as its value, git adds a line to that file for each command it runs. It is
    // set after the first prepare, so the trace begins with the reopening. The file lies in
    // .zoetra and so stays out of the versions.
    qputenv("GIT_TRACE", QByteArray::fromStdString(trace.string()));
    ProjectHistory reopened(root, "/usr/bin/git");
    runTask(reopened.prepare());
    const std::string opening = read(".zoetra/git-trace");
    // Starts the trace afresh, so what is read next comes from the checkpoint alone.
    fs::remove(trace);
    write("timeline.json", "{}\n");
    commit(reopened, "Changed", Source::user);
    const std::string committing = read(".zoetra/git-trace");
    qunsetenv("GIT_TRACE");
    EXPECT_NE(opening.find("git gc --auto"), std::string::npos) << opening;
    EXPECT_NE(committing.find("git commit"), std::string::npos) << committing;
    // git may start its housekeeping after a commit, and the caller would wait for it. Neither of
    // its two names may appear here, while the reopening above must have run `git gc --auto`.
    EXPECT_EQ(committing.find("maintenance"), std::string::npos) << committing;
    EXPECT_EQ(committing.find(" gc "), std::string::npos) << committing;
}

TEST_F(ProjectHistoryTest, UserVisibleTexts)
{
    // Several of these texts are also stored: messages like "Undo" and the source names go into
    // the commits and are read back from them. Changing one changes more than what the user sees,
    // as versions made before keep the old text.
    EXPECT_STREQ(historytexts::errorPrefix, "History: ");
    EXPECT_STREQ(historytexts::projectCreated, "Project created");
    EXPECT_STREQ(historytexts::changedOutside, "Changes made outside the app");
    EXPECT_STREQ(historytexts::edits, "Edits");
    EXPECT_STREQ(historytexts::undo, "Undo");
    EXPECT_STREQ(historytexts::redo, "Redo");
    EXPECT_STREQ(historytexts::severalAuthors, "Files changed while several scenes were generated: ");
    EXPECT_STREQ(historytexts::untitled, "Checkpoint");
    EXPECT_STREQ(historytexts::wouldNotLoad, " would leave a project that does not load; nothing was changed: ");
    EXPECT_EQ(sourceText(Source::agent), "agent");
    EXPECT_EQ(sourceText(Source::user), "user");
    EXPECT_EQ(sourceText(Source::restore), "restore");
}

} // namespace
} // namespace zoetra
