#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/support/SettingsStore.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeToolHost.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SilentAudio.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra::test {

/// The agent's turns alone, over the concerns they read and write, each on
/// stand-ins: virtual time, silent audio, settings in memory, the recording
/// agents of `agents` (none installed at first), a recording scene builder,
/// fake version histories and a tool host whose server runs once started.
/// No project is open until `open`; the concerns are wired to each other as
/// the application model wires them, and showing a scene's chat selects it.
class AgentTurnsRig {
public:
    AgentTurns& turns() { return *turns_; }
    /// Drops the turns, as the application does when it quits; the concerns stay.
    void dropTurns() { turns_.reset(); }

    /// Moves virtual time forward and runs what falls due.
    void advance(std::chrono::nanoseconds step) { timers->advance(step); }
    /// Looks for the agents of `agents` again.
    void detectAgents() { runTask(agentAvailability.redetect()); }

    /// Takes up the project at `root` as the model opens one: the project left
    /// behind loses its work, then the openProject, the first scene, the chats and
    /// a history of the new project come in.
    void open(const std::filesystem::path& root)
    {
        history.leave();
        projectAlive = projectWork.start();
        builds.clear();
        openProject.reload(root);
        const std::vector<ResolvedScene>& scenes = openProject.scenes();
        selection.selectScene(scenes.empty() ? std::nullopt : std::optional(scenes.front().sceneId));
        conversation.open(root);
        history.open(root);
        advance(std::chrono::nanoseconds(0));
    }
    /// Builds a scene of the open project, failing with `error`.
    void buildFailing(const std::string& sceneId, std::string error)
    {
        built->errors[sceneId] = {std::move(error)};
        runTask(builds.build(sceneId, projectAlive));
    }
    /// The history of the project opened last.
    FakeVersionHistory& versions() { return *histories.back(); }

    std::shared_ptr<VirtualTimerSource> timers = std::make_shared<VirtualTimerSource>();
    InMemorySettingsStore settings;
    /// The login shell does not exist, so its environment is this one, without a usable PATH.
    std::shared_ptr<ShellEnvironment> shell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/nonexistent"}});
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    FakeAgents agents;
    FakeToolHost toolHost;
    std::shared_ptr<FakeSceneBuilder::Record> built = std::make_shared<FakeSceneBuilder::Record>();
    /// The histories made, one per opened project, newest last.
    std::vector<std::shared_ptr<FakeVersionHistory>> histories;

    OpenProject openProject;
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    WindowState windowState;
    Playback playback{timers, silentAudioOn(timers),
                      Playback::Sources{
                          .selectedScene = [this] { return selection.scene(); },
                          .video = [this] { return openProject.video() ? &*openProject.video() : nullptr; },
                          .previewMode = [this] { return windowState.previewMode(); },
                          .musicOffset = [] { return 0.0; },
                      }};
    Builds builds{std::make_unique<FakeSceneBuilder>(built), timers,
                  [this](Project project, std::string sceneId, double at, int width) {
                      return toolHost.thumbnail(std::move(project), std::move(sceneId), at, width);
                  },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    Generation generation;
    ChangeAuthors authors{[this] { return openProject.root(); }};
    Conversation conversation{[this] { return openProject.root(); }, authors, timers};
    EditHistory history{timers,
                        [this](std::filesystem::path root) {
                            histories.push_back(std::make_shared<FakeVersionHistory>(std::move(root)));
                            return histories.back();
                        },
                        authors,
                        EditHistory::Sources{
                            .scopeOnScreen = [this] { return windowState.chatScopeKey(selection.sceneId()); },
                            .busyScopes = [this] { return conversation.busyScopes(); },
                            .folderChanges = {}, // no watcher: every turn's "Edits" version is made
                        }};
    AgentChoice agentChoice{settings, shell, agents.catalogue()};
    AgentAvailability agentAvailability{agentChoice};
    AgentPermissions permissions{settings};
    ToolApprovals approvals{permissions, desktop, [this] { return openProject.root(); }};
    /// The open project's work, which opening another project cancels.
    TaskSlot projectWork;
    TaskGuard projectAlive = projectWork.start();

private:
    std::optional<AgentTurns> turns_{std::in_place,
                                     AgentTurns::Concerns{.openProject = openProject,
                                                          .selection = selection,
                                                          .playback = playback,
                                                          .windowState = windowState,
                                                          .builds = builds,
                                                          .generation = generation,
                                                          .conversation = conversation,
                                                          .authors = authors,
                                                          .history = history,
                                                          .agents = agentChoice,
                                                          .agentAvailability = agentAvailability,
                                                          .permissions = permissions,
                                                          .approvals = approvals,
                                                          .tooling = [this](const SessionScope& scope) {
                                                              return toolHost.tooling(scope);
                                                          },
                                                          .shell = shell,
                                                          .holdTools = [this](const std::filesystem::path& root) {
                                                              return toolHost.holdForTurn(root);
                                                          }},
                                     [this](std::string sceneId) {
                                         windowState.showChat(ChatScope::scene);
                                         selection.selectScene(std::move(sceneId));
                                     },
                                     [this] { return projectAlive; }};
};

} // namespace zoetra::test
