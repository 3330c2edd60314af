#pragma once

#include "app/conversation/SessionConfig.hpp"
#include "app/conversation/TurnContext.hpp"
#include "kit/agents/AgentSession.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/agents/AgentInstallation.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/Hold.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentHarness;
class AgentPermissions;
class Builds;
class ChangeAuthors;
class Conversation;
class EditHistory;
class Generation;
class Playback;
class OpenProject;
class Selection;
class ToolApprovals;
class WindowState;

/// The agent's turns and their sessions: a message to the agent in one scope,
/// from the user's chat item through the agent's events to the version of its
/// work, and the chat's Stop, Clear and agent switch around it.
///
/// A turn belongs to the project it started in: once another project has been
/// opened, it touches nothing of that project but its own busy marks. It keeps
/// no state of its own; the chats, busy scopes and sessions are the
/// conversation's. Confined to the main thread; every turn ends with it.
class AgentTurns {
public:
    /// The guard of the open project's work, which leaving the project cancels.
    using ProjectWork = std::function<TaskGuard()>;
    /// Shows the scene's chat with the scene selected, as the model does for a view.
    using ShowSceneChat = std::function<void(std::string sceneId)>;
    /// The tool server's tools for a session in the scope; none while the server is not running.
    using Tooling = std::function<std::optional<AgentTooling>(const SessionScope& scope)>;

    /// What the turns read and write.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        const Playback& playback;
        const WindowState& windowState;
        const Builds& builds;
        const Generation& generation;
        Conversation& conversation;
        /// Who wrote what: a turn's programs' writes are followed there.
        ChangeAuthors& authors;
        EditHistory& history;
        AgentChoice& agents;
        AgentAvailability& agentAvailability;
        AgentPermissions& permissions;
        ToolApprovals& approvals;
        Tooling tooling;
        /// The login shell Claude Code starts in when no agent is selected.
        std::shared_ptr<ShellEnvironment> shell;
        /// Held by a turn of the project at the given folder while it runs:
        /// the tools' off-screen browser starts with it and stays warm, and
        /// the turn's renders stay; none to hold nothing.
        std::function<Hold(const std::filesystem::path& root)> holdTools;
    };

    /// The status item of a scene turn whose version also changed files outside the scene's folder.
    static constexpr std::string_view sharedFilesHeadsUp =
        "Heads-up: this also changed things other scenes use. Undo it from Project if that wasn't intended.";
    /// The prompt before a failing scene's errors.
    static constexpr std::string_view fixErrorsPrompt =
        "The scene fails with this error. Fix it without changing the design:\n\n";

    AgentTurns(Concerns concerns, ShowSceneChat showSceneChat, ProjectWork projectWork);

    // ---- Turns ----
    /// A message the user wrote, for the chat on screen; nothing while that chat's turn runs.
    void send(std::string message);
    /// Runs one agent turn in `scope`; returns whether it ran to its end.
    QCoro::Task<bool> runTurn(SessionScope scope, std::string text, bool fromUser,
                              std::optional<std::string> label = std::nullopt);
    /// Sends the scene's build and runtime errors to its chat with the repair
    /// prompt; does nothing when the scene has no error.
    void fixErrors(const std::string& sceneId);
    /// Whether the agent works on the scene: its chat's turn runs, it is being
    /// generated, or a running turn changed its files.
    bool isWorking(const std::string& sceneId) const;

    // ---- Stopping and clearing ----
    /// Stops the turn of the chat on screen: denies its pending approvals and
    /// interrupts its agent; the turn ends when its stream ends.
    void stopAgent();
    /// Stops every running turn: denies each busy scope's pending approvals
    /// and interrupts its agent. The turns end when their streams end.
    void interruptAllAgents();
    /// Clears the chat on screen: denies its pending approvals, interrupts its
    /// agent and forgets its session and conversation id (its next turn starts
    /// a fresh conversation), empties its log and writes the file. A turn that
    /// still runs there goes on until its stream ends.
    void clearChat();

    // ---- Agent sessions ----
    /// Makes the agent with harness id `harnessId` the selected one. A switch
    /// (also confirming the default agent while no choice is stored) stops
    /// every running turn and drops every session and conversation id, so that
    /// each scope starts a fresh conversation; the chat logs stay. A custom
    /// agent, or one the last search did not find, is then looked for again
    /// with its current set-up, and `agentAvailability` follows what is found.
    void useAgent(std::string harnessId);
    /// The session of a turn in `scope`: the scope's session while the
    /// settings it was started with stay the same, else a new one that resumes
    /// the scope's conversation. Fails with the harness's error, changing nothing.
    QCoro::Task<std::shared_ptr<AgentSession>> session(SessionScope scope, AgentInstallation installation,
                                                       std::filesystem::path root);

    /// The editor context each turn sends with its message.
    const TurnContext& context() const { return context_; }

private:
    /// "project" or "scene:" and the selected scene's id: the chat on screen.
    std::string scopeKeyOnScreen() const;
    QCoro::Task<void> sendTurn(SessionScope scope, std::string text);
    /// Sends the message to the scope's session and applies its events; returns
    /// whether the turn failed. Works only while the project `project` guards is open.
    GuardedTask<bool> turn(SessionScope scope, std::string text, bool fromUser, std::optional<std::string> label,
                           TaskGuard alive, TaskGuard project);
    GuardedTask<bool> converse(SessionScope scope, AgentMessage message, AgentInstallation installation,
                               std::filesystem::path root, TaskGuard alive, TaskGuard project);
    /// Ends the turn of `scopeKey`: its busy marks go, the chat log is
    /// written and, while its project is still open, a reply off screen is
    /// noted unseen (with whether the turn failed).
    void releaseTurn(const std::string& scopeKey, bool projectStillOpen, bool failed);
    /// Before a turn: the pending manual edits, then everything else uncommitted
    /// as "Edits"; failures are ignored.
    GuardedTask<> checkpointBeforeTurn(std::string scopeKey, TaskGuard project);
    /// After a turn: its work as one agent version of its scope, a heads-up in a
    /// scene chat when it also changed files outside the scene's folder, and the
    /// refreshed history position. A failure becomes the history's error.
    GuardedTask<> recordAgentTurn(std::string message, SessionScope scope, TaskGuard project);

    GuardedTask<std::shared_ptr<AgentSession>> startOrReuseSession(SessionScope scope, AgentInstallation installation,
                                                                   std::filesystem::path root, TaskGuard alive,
                                                                   TaskGuard project);
    /// The permissions' revision and the selected agent's model choice.
    SessionConfig wantedSessionConfig() const;
    /// The selected agent's harness; Claude Code with its defaults without one.
    std::shared_ptr<AgentHarness> sessionHarness() const;

    Concerns concerns_;
    TurnContext context_;
    ShowSceneChat showSceneChat_;
    ProjectWork projectWork_;
    /// Ends only with the turns: a turn resumed later finds it cancelled and stops.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
