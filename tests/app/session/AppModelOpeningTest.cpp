/*
 * Checks what opening a project does to the model and everything around it: the order of the
 * steps, what a failed step leaves in place, what is taken from the chat log, and how new videos
 * and later starts pick their project. Tests drive the model through a rig that notes steps such
 * as builds and watches in a trace, which is compared with an expected list. Projects are folders
 * on disk, so a test sets up its files first. Queued work waits for the rig to advance its clock,
 * so assertions on later effects come after that.
 */
#include "app/conversation/Conversation.hpp"
#include "app/conversation/StoryboardPrompts.hpp"
#include "app/conversation/PersistedChats.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/OutsideEditor.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/ProjectPaths.hpp"
#include "app/model/Selection.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/GuardedFifo.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Steps = std::vector<std::string>;

/// Notes every project the rig's sessions publish ("load") in its trace.
void traceLoads(test::ModelRig& rig)
{
    // Each new session is hooked up when sessionChanged announces it, as openProject() may return
    // another object by then. The inner connection has that OpenProject as its context, so Qt
    // drops it when the object goes. A session already open when this is called isn't traced.
    QObject::connect(&rig.model(), &AppModel::sessionChanged, &rig.model(), [&rig] {
        QObject::connect(&rig.model().openProject(), &OpenProject::changed, &rig.model().openProject(),
                         [&rig](const ProjectChange& change) {
                             // Changes without a project leave the trace alone, so a load that
                             // fails adds no step.
                             if (change.project())
                                 rig.trace.push_back("load");
                         });
    });
}

/// A rig whose trace also notes every published project.
struct Opening : ::testing::Test {
    Opening() { traceLoads(rig); }
    AppModel& model() { return rig.model(); }

    test::ProjectFixture project{{{"a", 2000}, {"b", 3000}}};
    InMemorySettingsStore settings;
    // Takes the address of settings, so it is declared after it and destroyed before it.
    test::ModelRig rig{&settings};
};

TEST_F(Opening, theStepsRunInTheirOrder)
{
    model().open(project.root(), true);
    // Guides and tool files come before the load is published, the watch and history after it, and
    // the builds last, in scene order a then b.
    EXPECT_EQ(rig.trace, (Steps{"guides", "tool files", "load", "watch", "history", "prepare", "build a", "build b"}));
    EXPECT_EQ(settings.string("lastProject"), project.root().string());
    EXPECT_EQ(model().selection().sceneId(), "a");
    ASSERT_EQ(rig.watchers.watches().size(), 1u);
    EXPECT_EQ(rig.watchers.watches()[0]->root, std::filesystem::canonical(project.root()));
    EXPECT_TRUE(rig.watchers.watches()[0]->started);
    EXPECT_EQ(rig.histories.back()->positionRequests.size(), 1u);
    EXPECT_EQ(rig.histories.back()->positionRequests[0].scope, "scene:a");
}

TEST_F(Opening, aFailureStopsTheOpeningAtItsStep)
{
    struct Case {
        const char* name;
        std::optional<std::string> failGuides;
        std::optional<std::string> failToolFiles;
        bool removeTimeline;
        Steps steps;
        bool opened;
    };
    // A guides failure ends the opening at once, so the trace is just guides. A tool files failure
    // is only reported and the remaining steps still run. Without timeline.json the project can't
    // be loaded, and the trace stays empty because that is found out before the guides are
    // written.
    const Case cases[] = {
        {"the guides", "Couldn't write CLAUDE.md", std::nullopt, false, {"guides"}, false},
        {"the tool files", std::nullopt, "Couldn't write server.json", false,
         {"guides", "tool files", "load", "watch", "history", "prepare", "build a", "build b"}, true},
        {"the load, before anything is written", std::nullopt, std::nullopt, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProjectFixture first{{{"first", 1000}}};
        test::ProjectFixture second{{{"a", 2000}, {"b", 3000}}};
        InMemorySettingsStore store;
        test::ModelRig fresh(&store);
        fresh.model().open(first.root(), true);
        fresh.trace.clear();
        traceLoads(fresh);
        fresh.failGuides = c.failGuides;
        fresh.toolHost->failInstall = c.failToolFiles;
        if (c.removeTimeline)
            second.remove("timeline.json");

        fresh.model().open(second.root(), true);
        EXPECT_EQ(fresh.trace, c.steps);
        // For the guides row, opened is false and the setting must still hold the first project's
        // path; for the tool files row it must hold the second's.
        EXPECT_EQ(store.string("lastProject"), (c.opened ? second : first).root().string());
        EXPECT_EQ(fresh.model().openProject().project()->root, (c.opened ? second : first).root());
        EXPECT_EQ(fresh.model().openProject().loadError().has_value(), !c.opened);
        EXPECT_EQ(fresh.model().notices().toolError(), c.failToolFiles);
        // The first project is left only for one that opens: until then it stays watched.
        EXPECT_EQ(fresh.watchers.watches()[0]->alive, !c.opened);
        EXPECT_EQ(fresh.watchers.watches().size(), c.opened ? 2u : 1u);
        // Both lists are cleared first, so a build seen here can come only from this edit. After a
        // failure the first project must still rebuild its scene; after a successful opening the
        // same path must build nothing.
        fresh.trace.clear();
        fresh.builds->builds.clear();
        fresh.watchers.deliver({"scenes/first/Title.tsx"});
        fresh.advance(1s);
        EXPECT_EQ(fresh.builds->builds, c.opened ? Steps{} : Steps{"first"}) << "an edit of the first project after the failure";
    }
}

// Opening a pipe to read blocks until something opens it for writing, so a pipe in the music's
// place must be recognised without being opened. The project itself still loads without an error.
TEST_F(Opening, aProjectWhoseMusicIsAPipeOpensWithoutMusicAndWithoutWaiting)
{
    std::filesystem::create_directories(project.root() / "assets/audio");
    const test::GuardedFifo pipe(project.root() / "assets/audio/track.m4a");
    project.writeMusic("assets/audio/track.m4a");
    model().open(project.root(), true);
    EXPECT_EQ(model().openProject().loadError(), std::nullopt);
    EXPECT_EQ(model().openProject().project()->root, project.root());
    ASSERT_TRUE(test::waitUntil([this] { return !model().playback().musicPlayer().isOpening(); }));
    EXPECT_EQ(model().playback().musicPlayer().player(), nullptr);
    EXPECT_FALSE(pipe.wasOpened());
}

TEST_F(Opening, aProjectOpensOnTheStoryboardWhileItIsDrafted)
{
    struct Case {
        std::optional<std::string> status;
        WorkspaceTab tab;
    };
    // Of these, only drafting and draft lead to the storyboard; the later statuses, and a project
    // without storyboard.json, lead to the edit tab.
    const Case cases[] = {{"drafting", WorkspaceTab::storyboard}, {"draft", WorkspaceTab::storyboard},
                          {"generating", WorkspaceTab::edit}, {"generated", WorkspaceTab::edit},
                          {std::nullopt, WorkspaceTab::edit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.value_or("no storyboard"));
        test::ProjectFixture fixture;
        if (c.status)
            fixture.write("storyboard.json", R"({"status":")" + *c.status + R"(","targetSeconds":8,"cards":[]})");
        test::ModelRig fresh;
        // Starting on the opposite tab makes the check below prove that open() switched it, not
        // that the tab was already right.
        fresh.model().windowState().showWorkspace(c.tab == WorkspaceTab::edit ? WorkspaceTab::storyboard
                                                                              : WorkspaceTab::edit);
        fresh.model().open(fixture.root(), true);
        EXPECT_EQ(fresh.model().windowState().workspaceTab(), c.tab);
    }
}

TEST_F(Opening, theChatLogKeepsItsGoodItemsAndDropsUnsafeConversationIds)
{
    // The project's id starts with a dash and scene b's holds a line break, so only scene a's id
    // is kept. The item of kind shout is dropped alone, without its neighbours, and the project
    // chat is dropped whole because it isn't a list.
    project.write(".zoetra/chats.json", R"({
        "sessionIDs": {"project": "--help", "scene:a": "4f1c-session", "scene:b": "line\nbreak"},
        "chats": {
          "scene:a": [
            {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "kind": "user", "text": "Make it blue", "layer": "Title"},
            {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3302", "kind": "shout", "text": "bad kind"},
            {"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3303", "kind": "assistant", "text": "Done."}
          ],
          "project": "not a list"
        }})");
    model().open(project.root(), true);
    ASSERT_EQ(model().conversation().chats().size(), 1u);
    const auto& items = model().conversation().chats().at("scene:a");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].layer, "Title");
    EXPECT_EQ(items[1].text, "Done.");
    EXPECT_EQ(readPersistedChats(project.root()).sessionIDs,
              (std::map<std::string, std::string>{{"scene:a", "4f1c-session"}}));

    project.write(".zoetra/chats.json", "{ not json");
    model().open(project.root(), true);
    EXPECT_TRUE(model().conversation().chats().empty());
}

/// A project open in another Reelcraft is that one's to write: this one
/// writes nothing into it and keeps showing its own project, until the other
/// has quit. The program that has it open opens it again.
TEST_F(Opening, aProjectOpenInAnotherReelcraftOpensOnlyOnceThatOneHasQuit)
{
    model().open(project.root(), true);
    test::ProjectFixture shown{{{"shown", 1000}}};
    InMemorySettingsStore otherSettings;
    // Both rigs run in this one test process; the tag makes this one count as a different program
    // for the project's lock.
    test::ModelRig other(test::ModelRig::AnotherProgram{}, &otherSettings);
    other.model().open(shown.root(), true);
    other.trace.clear();

    other.model().open(project.root(), true);
    EXPECT_EQ(other.trace, Steps{}) << "no guides, tool files, history or chats written";
    EXPECT_EQ(other.model().openProject().loadError(), std::string(ProjectLock::openElsewhere));
    EXPECT_EQ(other.model().openProject().project()->root, shown.root());
    EXPECT_EQ(otherSettings.string("lastProject"), shown.root().string());
    EXPECT_TRUE(other.watchers.watches()[0]->alive);

    rig.trace.clear();
    model().open(project.root(), true);
    EXPECT_EQ(rig.trace, (Steps{"guides", "tool files", "load", "watch", "history", "prepare", "build a", "build b"}))
        << "the program that holds the project opens it again";

    // Dropping the model takes the place of quitting: it lets go of the project, so the opening
    // refused above now succeeds.
    rig.dropModel();
    other.model().open(project.root(), true);
    EXPECT_EQ(other.model().openProject().loadError(), std::nullopt);
    EXPECT_EQ(other.model().openProject().project()->root, project.root());
}

/// A turn the application's stop cut short stays named in the chat log until
/// its version is recorded: a start that ends before that (a quit, or a
/// crash) leaves it for the next, which records it as the agent's. Its chat
/// tells its end once.
TEST_F(Opening, aTurnCutShortKeepsItsRecordUntilItsVersionIsRecorded)
{
    const ChatItem asked = ChatItem::make(ChatItem::Kind::user, "Animate it");
    // The log as a stopped application leaves it: the user's message in scene a's chat, and the
    // turn still listed as running, with the message and the file that its version will carry.
    PersistedChats killed{{}, {{"scene:a", {asked}}}};
    killed.runningTurns["scene:a"] = {"Animate a", {"scenes/a/Motion.tsx"}};
    // Each pass writes the log afresh, since the previous pass ends with the turn recorded and its
    // entry gone.
    for (const bool quits : {true, false}) {
        SCOPED_TRACE(quits ? "the next start quits at once" : "the next start crashes at once");
        project.write(".zoetra/chats.json", killed.encoded());
        project.write("scenes/a/Motion.tsx", "export const motion = 1;\n");
        {
            test::ModelRig brief;
            // This completion is left unresolved, so no version gets recorded during the brief
            // start, whichever way it ends.
            brief.checkpointsWait = Completion<Done>();
            brief.model().open(project.root(), true);
            if (quits) {
                // The task is held while the clock moves by finishingTime, so the quit runs
                // through its allowed time with the version still waiting. The crash pass skips
                // this and simply destroys the rig at the end of the block.
                const QCoro::Task<> ending = brief.model().finish();
                brief.advance(AppModel::finishingTime);
            }
            EXPECT_TRUE(brief.histories.back()->checkpoints.empty());
        }
        const PersistedChats left = readPersistedChats(project.root());
        // Opening has moved the turn from running to cut short on disk. It must stay there, since
        // its version wasn't recorded yet.
        EXPECT_TRUE(left.runningTurns.empty());
        EXPECT_EQ(left.cutShortTurns, killed.runningTurns);

        test::ModelRig next;
        next.model().open(project.root(), true);
        ASSERT_EQ(next.histories.back()->checkpoints.size(), 1u);
        const auto& version = next.histories.back()->checkpoints[0];
        EXPECT_EQ(version.message, "Animate a");
        EXPECT_EQ(version.source, Checkpoint::Source::agent);
        EXPECT_EQ(version.scope, "scene:a");
        EXPECT_EQ(version.takenIn, std::vector<std::string>{"scenes/a/Motion.tsx"});
        EXPECT_TRUE(version.onlyTakenIn);
        const auto& chat = next.model().conversation().chats().at("scene:a");
        // Two starts have opened the log by now, so a second telling of the end would make this
        // count 2.
        EXPECT_EQ(std::count_if(chat.begin(), chat.end(),
                                [](const ChatItem& item) { return item.text == Conversation::endedByTheStop; }),
                  1);
        EXPECT_EQ(readPersistedChats(project.root()).cutShortTurns, PersistedChats{}.cutShortTurns)
            << "the turn is told and recorded once";
    }
}

TEST_F(Opening, newVideoFoldersTakeTheNextFreeName)
{
    test::TemporaryFolder base;
    // A slash can't be part of a folder name, so a/b becomes a-b.
    const auto first = projectPaths::newVideoFolder(base.path(), "a/b");
    EXPECT_EQ(first, base.path() / "a-b");
    // newVideoFolder only picks a name; it counts as taken once something exists there, so the
    // test makes the folder before asking again. The suffix starts at 2, and a plain file at a-b 2
    // pushes the next answer to a-b 3.
    std::filesystem::create_directories(first);
    const auto second = projectPaths::newVideoFolder(base.path(), "a/b");
    EXPECT_EQ(second, base.path() / "a-b 2");
    test::writeFile(second, "a file counts as taken too");
    EXPECT_EQ(projectPaths::newVideoFolder(base.path(), "a/b"), base.path() / "a-b 3");
    EXPECT_EQ(projectPaths::newVideoFolder(base.path(), " spaced "), base.path() / " spaced ");
}

TEST_F(Opening, theInitialProjectIsTheLastOneOrTheSampleAndWaitsForTheToolServer)
{
    test::TemporaryFolder projects;
    settings.set("projects.directory", projects.path().string());
    // The remembered project doesn't exist, so the start has to fall back on the sample in the
    // projects folder.
    settings.set("lastProject", (projects.path() / "moved away").string());
    // The gate holds the tool server's start, and the project must not open until it is resolved,
    // even though queued work is run in between.
    rig.toolHost->startGate = Completion<Done>();

    model().editorAppeared();
    rig.advance(0ms);
    EXPECT_FALSE(model().openProject().project());
    rig.toolHost->startGate->resolve({});
    rig.advance(0ms);
    ASSERT_TRUE(model().openProject().project());
    EXPECT_EQ(model().openProject().project()->root, projects.path() / "Sample");
    EXPECT_EQ(rig.createdProjects, std::vector{projects.path() / "Sample"});
    EXPECT_EQ(rig.toolHost->port(), 4242);

    // Later appearances open nothing; the last project opens next time.
    model().editorAppeared();
    // The second rig shares the settings, where Sample is now the last project, so it opens that
    // and creates nothing.
    test::ModelRig next(&settings);
    next.model().editorAppeared();
    next.advance(0ms);
    EXPECT_EQ(next.model().openProject().project()->root, projects.path() / "Sample");
    EXPECT_EQ(next.createdProjects.size(), 0u);
}

// A project whose CLAUDE.md links to its own AGENTS.md opens with its notes in
// that one file; one whose CLAUDE.md leads out of the project opens with that
// link left as it was, and the window says so until a project without one opens.
TEST_F(Opening, aProjectWhoseNotesFileIsALinkOpensEitherWay)
{
    // The guides step runs the real installer here, because the checks are on the links and files
    // it leaves on disk.
    rig.installGuides = [](const std::filesystem::path& root) { return ProjectInstaller::installGuides(root); };
    test::TemporaryFolder outside;
    test::writeFile(outside.path() / "notes.md", "someone else's notes\n");
    test::ProjectFixture shared{{{"a", 2000}}}, leading{{{"b", 2000}}};
    test::writeFile(shared.root() / "AGENTS.md", "# Our notes\n");
    std::filesystem::create_symlink("AGENTS.md", shared.root() / "CLAUDE.md");
    std::filesystem::create_symlink(outside.path() / "notes.md", leading.root() / "CLAUDE.md");

    model().open(shared.root(), true);
    EXPECT_EQ(model().openProject().project()->root, shared.root());
    EXPECT_EQ(model().openProject().loadError(), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(shared.root() / "CLAUDE.md"));
    const std::string notes = test::readFile(shared.root() / "AGENTS.md");
    // Position 0 means the managed part goes at the top; the project's own notes follow it
    // unchanged after a blank line.
    EXPECT_EQ(notes.find(std::string(ProjectInstaller::managedStart)), 0u);
    EXPECT_TRUE(notes.ends_with("\n\n# Our notes\n")) << notes;
    EXPECT_EQ(model().notices().notesNotice(), std::nullopt);

    model().open(leading.root(), true);
    EXPECT_EQ(model().openProject().project()->root, leading.root());
    EXPECT_EQ(model().openProject().loadError(), std::nullopt);
    EXPECT_EQ(model().notices().notesNotice(),
              "CLAUDE.md links to a file outside the project, so it was left as it is, without the agent guides");
    EXPECT_EQ(test::readFile(outside.path() / "notes.md"), "someone else's notes\n");
    EXPECT_TRUE(std::filesystem::is_symlink(leading.root() / "CLAUDE.md"));
    // Leaving CLAUDE.md alone doesn't stop AGENTS.md from being written, here as an exact copy of
    // the shipped guide.
    EXPECT_EQ(test::readFile(leading.root() / "AGENTS.md"), test::readFile(ZoetraResources::guide() / "AGENTS.md"));

    model().open(shared.root(), true);
    EXPECT_EQ(model().notices().notesNotice(), std::nullopt) << "the notice is the left project's";
}

TEST_F(Opening, aToolServerThatCannotStartIsReportedAndTheProjectStillOpens)
{
    settings.set("lastProject", project.root().string());
    rig.toolHost->failStart = "The tool server couldn't start: Address already in use";
    model().editorAppeared();
    rig.advance(0ms);
    EXPECT_EQ(model().notices().toolError(), "The tool server couldn't start: Address already in use");
    EXPECT_EQ(model().openProject().project()->root, project.root());
}

TEST_F(Opening, theToolHostWorksOnTheModelsProjectSelectionAndApprovals)
{
    settings.set("lastProject", project.root().string());
    model().editorAppeared();
    rig.advance(0ms);
    ASSERT_TRUE(rig.toolHost->startedWith);
    const ToolContext& tools = *rig.toolHost->startedWith;
    EXPECT_EQ(tools.owner, &model());
    EXPECT_EQ(tools.selectedSceneId(), model().selection().sceneId());
    ASSERT_TRUE(tools.project());
    EXPECT_EQ(tools.project()->root, project.root());

    // An agent's request waits among the model's approvals for the user's answer.
    std::optional<bool> allowed;
    // note has a name because a lambda coroutine keeps reading its captures through the closure
    // after it suspends; a temporary closure would be gone when the answer comes.
    const auto note = [&](QCoro::Task<bool> answer) -> QCoro::Task<void> { allowed = co_await std::move(answer); };
    QCoro::Task<void> asking = note(tools.approve("Bash", JSONValue::object({{"command", "rm -rf build"}}), "project", std::nullopt));
    ASSERT_EQ(model().approvals().pendingApprovals().size(), 1u);
    // allowed is still empty here, which differs from a false answer: the request waits until it
    // is resolved by its id.
    EXPECT_FALSE(allowed);
    model().approvals().resolveApproval(model().approvals().pendingApprovals()[0].id, true, false);
    rig.advance(0ms);
    EXPECT_EQ(allowed, true);
}

// The tool host keeps the context it started with: it reads the project open at each call, never the first one.
TEST_F(Opening, theToolHostsContextReadsTheProjectOpenedAfterItsStart)
{
    settings.set("lastProject", project.root().string());
    model().editorAppeared();
    rig.advance(0ms);
    ASSERT_TRUE(rig.toolHost->startedWith);
    // The reference is taken before the second project opens, so the checks below read through the
    // old context.
    const ToolContext& tools = *rig.toolHost->startedWith;
    test::ProjectFixture other{{{"x", 1000}, {"y", 1000}}};
    model().open(other.root(), false);
    model().setSelectedSceneID("y");

    ASSERT_TRUE(tools.project());
    EXPECT_EQ(tools.project()->root, other.root());
    EXPECT_EQ(tools.selectedSceneId(), "y");
    // A change on disk reaches the second project's file loop, without the quiet time.
    other.write("scenes/y/scene.json", R"({"id":"y","duration":{"ms":4000},"layers":[]})");
    // The clock isn't advanced after the delivery: takeInFolderChanges() alone has to bring the
    // change in. The 4000 ms in scene.json read back as 4.0, and index 1 is y, the second scene.
    rig.watchers.deliver({"scenes/y/scene.json"});
    test::runTask(tools.takeInFolderChanges());
    EXPECT_DOUBLE_EQ(model().openProject().scenes().at(1).duration, 4.0);
}

/// A model making new videos in a temporary projects folder.
struct NewVideo : Opening {
    // The base class has already built the settings and the rig, so they can be filled in here.
    // After this redetect() a draft is still held back until a test runs detect(), which the first
    // test below relies on.
    NewVideo()
    {
        settings.set("projects.directory", projects.path().string());
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
    }

    /// The messages that reached the agent, in order.
    std::vector<std::string> sent() const { return rig.agents.sentTexts(); }

    static Brief brief(std::string name)
    {
        return Brief{std::move(name), "A launch video", 20, 1920, 1080, 30, "bold", "", 120, {}};
    }

    test::TemporaryFolder projects;
};

TEST_F(NewVideo, theDraftingMessageWaitsForAgentDetection)
{
    model().createVideo(brief("Launch"), std::nullopt, std::nullopt);
    EXPECT_EQ(model().openProject().project()->root, projects.path() / "Launch");
    EXPECT_EQ(model().windowState().workspaceTab(), WorkspaceTab::storyboard);
    EXPECT_EQ(model().windowState().chatScope(), ChatScope::project);
    EXPECT_EQ(model().windowState().sidebarTab(), SidebarTab::chat);
    rig.advance(2s);
    EXPECT_TRUE(sent().empty());
    test::runTask(model().agentAvailability().detect());
    rig.advance(100ms);
    EXPECT_EQ(sent(), std::vector<std::string>{std::string(storyboardPrompts::draftingMessage)});
    ASSERT_EQ(model().conversation().chats().at("project").size(), 1u);
    EXPECT_EQ(model().conversation().chats().at("project").front().text, storyboardPrompts::draftingMessage);
}

TEST_F(NewVideo, musicIsImportedBeforeTheDraftAndAFailureIsShown)
{
    test::runTask(model().agentAvailability().detect());
    // An unresolved completion keeps the import under way, so the test can see that a whole second
    // passes with the draft unsent.
    rig.musicImported = Completion<Done>();
    rig.failMusicImport = "The music couldn't be decoded";
    model().createVideo(brief("With music"), std::nullopt, "/music/song.mp3");
    rig.advance(1s);
    EXPECT_TRUE(model().music().analyzingMusic());
    EXPECT_TRUE(sent().empty());
    rig.musicImported.resolve({});
    rig.advance(0ms);
    EXPECT_FALSE(model().music().analyzingMusic());
    // The import's failure is shown as an edit error, yet the draft still goes out once.
    EXPECT_EQ(model().editHistory().error(), "The music couldn't be decoded");
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(NewVideo, importedMusicIsOnScreenWhenTheDraftStarts)
{
    test::runTask(model().agentAvailability().detect());
    model().createVideo(brief("Beat"), std::nullopt, "/music/song.mp3");
    rig.advance(0ms);
    ASSERT_TRUE(model().music().waveform());
    EXPECT_TRUE(model().openProject().project()->music);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(NewVideo, aNewVideoLeftForAnotherProjectSendsNoDraft)
{
    model().createVideo(brief("Left"), std::nullopt, std::nullopt);
    model().open(project.root(), true);
    // Detection finishes only after the new video has been left, so this is the moment a draft
    // still waiting for it would go out.
    test::runTask(model().agentAvailability().detect());
    rig.advance(1s);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Opening, theOpenPanelOpensWhatIsChosenAndCancellingChangesNothing)
{
    // No answer is queued, so the chooser returns as if cancelled.
    model().presentOpenPanel();
    rig.advance(0ms);
    EXPECT_FALSE(model().openProject().project());
    rig.fileChooser->answers.push_back(project.root());
    model().presentOpenPanel();
    rig.advance(0ms);
    EXPECT_EQ(model().openProject().project()->root, project.root());
    EXPECT_EQ(rig.fileChooser->questions.back().prompt, "Open Project");
    EXPECT_EQ(rig.fileChooser->questions.back().startFolder, model().onboarding().projectsDirectory())
        << "the panel starts among the user's videos";
}

TEST_F(Opening, theProjectsFolderIsTheChosenOneOrReelcraftInTheDocuments)
{
    EXPECT_EQ(model().onboarding().projectsDirectory().filename(), "Reelcraft");
    settings.set("projects.directory", std::string("/srv/videos"));
    EXPECT_EQ(model().onboarding().projectsDirectory(), "/srv/videos");
}

TEST_F(Opening, thePathAndTheOutsideEditorNeedAProject)
{
    // With no project open both calls must do nothing: no clipboard text, no started program,
    // nothing revealed.
    model().outsideEditor().copyPath();
    model().outsideEditor().openInEditor();
    rig.advance(0ms);
    EXPECT_FALSE(rig.desktop->clipboard);
    EXPECT_TRUE(rig.desktop->started.empty());
    EXPECT_TRUE(rig.desktop->revealed.empty());
    model().open(project.root(), true);
    model().outsideEditor().copyPath();
    EXPECT_EQ(rig.desktop->clipboard, project.root().string());
}

} // namespace
} // namespace zoetra
