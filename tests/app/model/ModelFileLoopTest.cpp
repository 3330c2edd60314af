// The model with the real folder watcher, bundler and git history on a real
// project folder, on real time. Every wait is bounded.
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "kit/core/editing/SceneEditor.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FileLoopServices.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/WaitUntil.hpp"

#include "app/session/AppModel.hpp"

#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// The returned pointer aims into one static string that the next call overwrites, so pass it on at
// once, as the callers here do, and don't keep it or use two results side by side.
const char* titleSource(const std::string& colour)
{
    static std::string source;
    source = "export default function Title() { return <div style={{color: '" + colour + "'}}>Hi</div>; }\n";
    return source.c_str();
}

/// A project of two scenes with a component each, opened by a model whose
/// watcher, bundler, history and clock are the program's own.
struct ModelFileLoop : ::testing::Test {
    ModelFileLoop()
    {
        // Both components are on disk before the model opens the project, so that the opening
        // itself builds them. The project's own description of the two scenes comes from the
        // member initialiser of `project`.
        project.write("scenes/a/Title.tsx", titleSource("red"));
        project.write("scenes/b/Title.tsx", titleSource("blue"));
        model = std::make_unique<AppModel>(test::fileLoopServices(
            settings, notifications.notifier(),
            [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); }));
        // The counters are connected before `open`, so they also count what the opening causes.
        // Tests therefore compare them with an earlier reading and not with zero.
        QObject::connect(&model->builds(), &Builds::versionsChanged, [this] { ++buildVersionChanges; });
        // Adds `project()` as a number: a change for which it is false leaves the counter alone.
        QObject::connect(&model->openProject(), &OpenProject::changed,
                         [this](const ProjectChange& change) { reloads += change.project(); });
        model->open(project.root(), true);
        // Every test starts from this settled state: each scene built once and the history
        // standing at a position. Later expectations count from here, such as version 2 for a
        // scene after a single rebuild.
        EXPECT_TRUE(test::waitUntil([this] { return version("a") == 1 && version("b") == 1 && model->editHistory().position(); }));
        EXPECT_TRUE(model->builds().buildErrors().empty());
    }

    // A scene without a build yields 0 instead of failing, so a wait can ask for a scene the model
    // doesn't know yet, such as "c".
    int version(const std::string& sceneId) const
    {
        const auto found = model->builds().versions().find(sceneId);
        return found == model->builds().versions().end() ? 0 : found->second;
    }
    /// Waits a bounded time in which nothing may happen.
    bool staysQuiet(std::chrono::milliseconds span)
    {
        // Both counters only go up, so their sum changes as soon as either does. The wait then
        // ends early with false, while a quiet result takes the whole span.
        const int before = buildVersionChanges + reloads;
        return !test::waitUntil([&] { return buildVersionChanges + reloads != before; }, span);
    }
    // Runs the git command line on the project's history repository, which lies in
    // `.zoetra/history.git` and not in a `.git` folder, hence the explicit work tree. The output
    // keeps its line ends, so one subject reads "Moved\n". A failed run shows up only as output
    // that doesn't match, because neither the exit code nor the error stream is looked at.
    std::string git(const QStringList& arguments) const
    {
        QProcess process;
        process.start("git", QStringList{"--git-dir", QString::fromStdString((project.root() / ".zoetra/history.git").string()),
                                         "--work-tree", QString::fromStdString(project.root().string())} + arguments);
        process.waitForFinished(20000);
        return process.readAllStandardOutput().toStdString();
    }

    test::ProjectFixture project{{{"a", 2000, R"([{"id":"title","type":"Title","x":10}])"}, {"b", 2000}}};
    InMemorySettingsStore settings;
    test::FakeNotifications notifications;
    // Declared after the project, the settings and the notifications, so it is destroyed before
    // them and its services don't outlive what they were made from.
    std::unique_ptr<AppModel> model;
    int buildVersionChanges = 0;
    int reloads = 0;
};

TEST_F(ModelFileLoop, aSourceReplacedThroughARenameRebuildsItsSceneOnce)
{
    // The new text first goes to a hidden neighbour and then takes the component's name in one
    // step, the way many editors save.
    project.write("scenes/a/.Title.tsx.swp", titleSource("green"));
    std::filesystem::rename(project.root() / "scenes/a/.Title.tsx.swp", project.root() / "scenes/a/Title.tsx");
    ASSERT_TRUE(test::waitUntil([this] { return version("a") == 2; }));
    // Waiting for version 2 alone would miss a second build that comes a moment later, so the
    // quiet time has to pass before the version is read again.
    EXPECT_TRUE(staysQuiet(600ms));
    EXPECT_EQ(version("a"), 2);
    EXPECT_EQ(version("b"), 1);
}

TEST_F(ModelFileLoop, aFileChangedOutsideRightBeforeATurnIsRecordedThoughTheWatcherHasNotToldYet)
{
    // Subjects come newest first, one to a line. Comparing the whole text with "Edits\n" put
    // before the old one proves that exactly one version was added and none was rewritten.
    const auto versions = [this] { return git({"log", "--format=%s"}); };
    const std::string before = versions();
    project.write("components/Badge.tsx", "export default function Badge() { return null; }\n");
    // Called straight after the write, without waiting for the watcher. The changed file lies
    // outside the folder of scene "a", yet it must be recorded although the call names that scene.
    test::runTask(model->editHistory().recordAllChanges("scene:a"));
    EXPECT_EQ(versions(), "Edits\n" + before);
}

TEST_F(ModelFileLoop, aNewSceneWrittenAtOnceIsBuilt)
{
    // The component comes before the scene that uses it, with no pause between, so the folder "c"
    // appears while the project doesn't list it yet.
    project.write("scenes/c/Title.tsx", titleSource("black"));
    project.writeScenes({{"a", 2000, R"([{"id":"title","type":"Title","x":10}])"}, {"b", 2000}, {"c", 1000}});
    // Accepts more than one build, since the two writes may be noticed apart.
    ASSERT_TRUE(test::waitUntil([this] { return version("c") >= 1; }));
    EXPECT_EQ(model->openProject().scenes().size(), 3u);
    EXPECT_FALSE(model->builds().buildErrors().contains("c"));
}

TEST_F(ModelFileLoop, theProgramsOwnFoldersAndLinksOutOfTheProjectReportNothing)
{
    test::TemporaryFolder outside;
    // The link is made before the file behind it is written, so that write would count as a change
    // if the watcher looked through links.
    std::filesystem::create_directory_symlink(outside.path(), project.root() / "scenes/a/linked");
    project.write(".zoetra/build/extra.mjs", "export {};");
    project.write("node_modules/pkg/index.js", "module.exports = 1;");
    project.write("scenes/b/node_modules/x/y.js", "1");
    test::writeFile(outside.path() / "Title.tsx", titleSource("white"));
    EXPECT_TRUE(staysQuiet(600ms));
}

TEST_F(ModelFileLoop, editsBecomeOneScopedVersionAndUndoRestoresTheFile)
{
    // Two edits follow each other without a wait and must end in one version that bears the later
    // name: "Rotated" is in the log and "Moved" is not.
    model->editScene("a", "Moved", [](SceneEditor& scene) { scene.setLayerField("title", "x", JSONValue(20)); });
    model->editScene("a", "Rotated", [](SceneEditor& scene) { scene.setLayerField("title", "rotation", JSONValue(15)); });
    ASSERT_TRUE(test::waitUntil([this] { return git({"log", "--format=%s"}).starts_with("Rotated\n"); }));
    EXPECT_NE(git({"log", "-1", "--format=%B"}).find("Zoetra-Scope: scene:a"), std::string::npos);
    EXPECT_EQ(git({"log", "--format=%s"}).find("Moved"), std::string::npos);
    // Both edits must be on show before the undo. Otherwise the wait for x == 10 below could be
    // met by the starting value, without any undo.
    ASSERT_TRUE(test::waitUntil([this] { return model->openProject().scenes().front().layers.front().rotation == 15; }));

    ASSERT_TRUE(test::waitUntil([this] { return model->editHistory().canUndo(); }));
    model->navigation().undo();
    ASSERT_TRUE(test::waitUntil([this] { return model->openProject().scenes().front().layers.front().x == 10; }));
    // One undo takes back both edits: x goes from 20 to 10 and rotation from 15 to 0. The file
    // loses the rotation key altogether, so the 0 is what the scene resolves to without it.
    EXPECT_EQ(model->openProject().scenes().front().layers.front().rotation, 0);
    EXPECT_EQ(test::readFile(project.root() / "scenes/a/scene.json").find("rotation"), std::string::npos);
    // The history restores the files first and records the version after.
    EXPECT_TRUE(test::waitUntil([this] { return git({"log", "-1", "--format=%s"}) == "Undo: Project created\n"; }))
        << git({"log", "--format=%s"});
}

TEST_F(ModelFileLoop, redoShowsTheFileItPutsBackThoughTheProgramOnceWroteTheSameBytes)
{
    const auto shownX = [this] { return model->openProject().scenes().front().layers.front().x; };
    model->editScene("a", "Moved", [](SceneEditor& scene) { scene.setLayerField("title", "x", JSONValue(20)); });
    ASSERT_TRUE(test::waitUntil([this] { return git({"log", "-1", "--format=%s"}) == "Moved\n"; }));
    ASSERT_TRUE(test::waitUntil([this] { return model->editHistory().canUndo(); }));

    model->navigation().undo();
    // Waits for `canRedo` as well as for the shown value, because the files are restored before
    // the version is recorded.
    ASSERT_TRUE(test::waitUntil([&] { return shownX() == 10 && model->editHistory().canRedo(); }));
    model->navigation().redo();
    // The redone file holds the very bytes of the program's own earlier write;
    // it is still news to the views, which show the undone state.
    EXPECT_TRUE(test::waitUntil([&] { return shownX() == 20; })) << shownX();
}

TEST_F(ModelFileLoop, aBurstOfMovesBecomesOneMovedVersion)
{
    // The steps put x at 10, 11 and so on up to 21, the value expected at the end. The exact log
    // shows that no step in between left a version of its own.
    for (int step = 0; step < 12; ++step)
        model->layerEdits().move("title", QPointF(10 + step, 20));
    ASSERT_TRUE(test::waitUntil([this] { return git({"log", "-1", "--format=%s"}) == "Moved\n"; }));
    EXPECT_EQ(git({"log", "--format=%s"}), "Moved\nProject created\n");
    EXPECT_EQ(model->openProject().scenes().front().layers.front().x, 21);
}

TEST_F(ModelFileLoop, aDeletedScenesPendingEditIsRecordedBeforeItsFolderGoes)
{
    // The edit is still waiting to be recorded when the deletion follows. Without a version made
    // first, the background would be lost with the folder.
    model->editScene("b", "Changed background",
                     [](SceneEditor& scene) { scene.setSceneField("background", JSONValue("#abcdef")); });
    model->sceneEdits().deleteScene("b");
    ASSERT_TRUE(test::waitUntil([this] { return git({"log", "-1", "--format=%s"}) == "Deleted scene\n"; }))
        << git({"log", "--format=%s"});
    EXPECT_FALSE(std::filesystem::exists(project.root() / "scenes/b"));
    const std::string subjects = git({"log", "--format=%s"});
    ASSERT_NE(subjects.find("Changed background\n"), std::string::npos) << subjects;
    // `%H` prints a hash of 40 characters and a line end, which the cut removes. The pattern is
    // anchored at both ends, so only a message line that reads exactly so matches.
    const std::string edited = git({"log", "--format=%H", "--grep=^Changed background$"}).substr(0, 40);
    // Reads the file as that version holds it, since the folder is gone from the disk by now.
    EXPECT_NE(git({"show", QString::fromStdString(edited) + ":scenes/b/scene.json"}).find("#abcdef"),
              std::string::npos);
}

/// The sample project as the program makes it, opened by a model whose
/// watcher, bundler, history and clock are the program's own, with the scene
/// "On the beat" on screen in its own chat.
struct SampleHistoryWithGit : ::testing::Test {
    SampleHistoryWithGit()
    {
        ProjectInstaller::createSample(root);
        model = std::make_unique<AppModel>(test::fileLoopServices(
            settings, notifications.notifier(),
            [](std::filesystem::path at) { return std::make_shared<ProjectHistory>(std::move(at)); }));
        model->open(root, true);
        EXPECT_TRUE(test::waitUntil([this] { return model->editHistory().position().has_value(); }));
        model->setSelectedSceneID("02-beat");
    }

    // Trims the output, so callers compare with "Deleted scene" without a line end. Reading the
    // log needs no work tree.
    std::string lastVersion() const
    {
        QProcess process;
        process.start("git", {"--git-dir", QString::fromStdString((root / ".zoetra/history.git").string()), "log", "-1",
                              "--format=%s"});
        process.waitForFinished(20000);
        return process.readAllStandardOutput().trimmed().toStdString();
    }
    bool endCardShown() const
    {
        const auto& scenes = model->openProject().scenes();
        return std::any_of(scenes.begin(), scenes.end(), [](const ResolvedScene& scene) { return scene.sceneId == "03-end"; });
    }
    // Needs both the file on disk and the scene in the loaded project. Its negation is therefore
    // true as soon as one of the two is gone, not only when both are.
    bool hasEndCard() const { return std::filesystem::exists(root / "scenes/03-end/scene.json") && endCardShown(); }

    test::TemporaryFolder folder;
    // Built from `folder`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::filesystem::path root = folder.path() / "Sample";
    InMemorySettingsStore settings;
    test::FakeNotifications notifications;
    std::unique_ptr<AppModel> model;
};

TEST_F(SampleHistoryWithGit, ctrlZRightAfterDeletingASceneBringsItBackAndRedoDeletesItAgain)
{
    SceneEdits& edits = model->sceneEdits();
    ASSERT_EQ(edits.sceneLengthInBeats(), 8);
    // The argument is a difference and not a length: 8 beats less 4 leaves 4.
    edits.changeSceneLength(-4);
    ASSERT_TRUE(test::waitUntil([&] { return edits.sceneLengthInBeats() == 4; }));
    edits.deleteScene("03-end");
    ASSERT_TRUE(test::waitUntil([&] { return lastVersion() == "Deleted scene" && !hasEndCard(); })) << lastVersion();
    ASSERT_TRUE(test::waitUntil([&] { return model->editHistory().canUndo(); }));

    // Scene "02-beat" is still selected and has a change of its own, yet the undo must take back
    // the later deletion and leave its length at 4.
    model->navigation().undo();
    EXPECT_TRUE(test::waitUntil([&] { return hasEndCard(); })) << lastVersion();
    // The record of an undo names the version it goes back to.
    EXPECT_TRUE(test::waitUntil([&] { return lastVersion() == "Undo: Changed scene length"; })) << lastVersion();
    EXPECT_EQ(edits.sceneLengthInBeats(), 4) << "the scene's own change stays";
    ASSERT_TRUE(test::waitUntil([&] { return model->editHistory().canRedo(); }));
    // The log now holds an "Undo: " version, but the position must not list such restoring records
    // among its versions.
    for (const Checkpoint& version : model->editHistory().position()->versions)
        EXPECT_NE(version.source, Checkpoint::Source::restore) << version.message;

    model->navigation().redo();
    EXPECT_TRUE(test::waitUntil([&] { return lastVersion() == "Redo: Deleted scene" && !hasEndCard(); }))
        << lastVersion();
    EXPECT_EQ(edits.sceneLengthInBeats(), 4);
}

TEST_F(SampleHistoryWithGit, theEndCardThatTheProjectsUndoBroughtBackHasNoRedoThatDeletesIt)
{
    model->sceneEdits().deleteScene("03-end");
    ASSERT_TRUE(test::waitUntil([&] { return lastVersion() == "Deleted scene" && !hasEndCard(); })) << lastVersion();
    ASSERT_TRUE(test::waitUntil([&] { return model->editHistory().canUndo(); }));
    model->navigation().undo();
    ASSERT_TRUE(test::waitUntil([&] { return hasEndCard() && lastVersion().starts_with("Undo: "); })) << lastVersion();

    // Selecting the scene switches undo and redo to its own scope, which the next line checks.
    model->setSelectedSceneID("03-end");
    ASSERT_EQ(model->editHistory().movesScope(), "scene:03-end");
    // Asks the history itself for the scene's position and waits until the model holds the same.
    // Before that, `canRedo` could still answer for the scope selected earlier.
    const auto endCard = test::runTask(model->editHistory().versions()->position("scene:03-end"));
    ASSERT_TRUE(test::waitUntil([&] { return model->editHistory().position() == endCard; }));
    EXPECT_FALSE(model->editHistory().canRedo()) << "the end card stands at its newest version";

    // Ctrl+Shift+Z all the same: nothing moves, and the project still loads.
    const std::string before = lastVersion();
    model->navigation().redo();
    // Here the wait is meant to run out: a new version within 1.5 seconds fails the test.
    EXPECT_FALSE(test::waitUntil([&] { return lastVersion() != before; }, 1500ms)) << lastVersion();
    EXPECT_TRUE(hasEndCard());
    // Loads the files anew from disk, apart from the model, whose own load error is checked next.
    EXPECT_NO_THROW(Project::load(root));
    EXPECT_FALSE(model->openProject().loadError().has_value());
}

TEST_F(SampleHistoryWithGit, anEditRightBeforeTheEndIsRecordedAsThePersonsBeforeItEnds)
{
    model->sceneEdits().changeSceneLength(-4);
    ASSERT_EQ(lastVersion(), "Project created") << "still within the quiet time";
    // No wait comes between the edit and this call, so `finish` itself has to record the pending
    // edit under its own name before it completes.
    test::runTask(model->finish());
    EXPECT_EQ(lastVersion(), "Changed scene length");

    AppModel reopened(test::fileLoopServices(
        settings, notifications.notifier(),
        [](std::filesystem::path at) { return std::make_shared<ProjectHistory>(std::move(at)); }));
    reopened.open(root, false);
    // Once the reopened project has a position, a version made for leftover changes would stand on
    // top of the log in place of "Changed scene length".
    ASSERT_TRUE(test::waitUntil([&] { return reopened.editHistory().position().has_value(); }));
    EXPECT_EQ(lastVersion(), "Changed scene length") << "nothing is left to file as changed outside the app";
}

} // namespace
} // namespace zoetra
