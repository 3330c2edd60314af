#pragma once

#include "app/conversation/ChatLogWriter.hpp"
#include "app/conversation/PersistedChats.hpp"
#include "app/conversation/SessionConfig.hpp"
#include "app/model/ChangeAuthors.hpp"
#include "kit/agents/AgentSession.hpp"
#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/chat/ChatItem.hpp"

#include <QObject>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zoetra {

/// The conversations of the open project, one per scope key ("project",
/// "scene:<id>"): the chat logs, which scopes have a turn running and on which
/// layer, the scenes a running turn changed, the replies not yet seen, and the agent sessions with
/// their conversation ids and the settings they were started with.
///
/// The logs and the conversation ids are kept in `.zoetra/chats.json` of the
/// open project, written when asked (`persistChats`), and while turns run
/// also as they begin and as their rows arrive, on a worker thread, with the
/// running turns named: a turn the application's stop cut short shows as
/// ended by it when the project opens again, and stays named in the file,
/// however that run ends, until its version is recorded. The turn itself is
/// the model's: it marks and releases the scope here. Confined to the main
/// thread; a write that stores an equal value emits nothing.
class Conversation : public QObject {
    Q_OBJECT

public:
    using Chats = std::map<std::string, std::vector<ChatItem>>;
    using Sessions = std::map<std::string, std::shared_ptr<AgentSession>>;
    /// The folder of the open project; none without one.
    using ProjectRoot = std::function<std::optional<std::filesystem::path>()>;

    /// The steps of a scope's running turn: how many tool steps since the
    /// user's last message, and the phrase of the latest one.
    struct TurnProgress {
        int steps = 0;
        std::optional<std::string> latest;
        friend bool operator==(const TurnProgress&, const TurnProgress&) = default;
    };

    /// Each turn's beginning, end and the files its agent says it wrote go to
    /// `authors`, which outlives the conversation; `timers` space the writes
    /// of the log while turns run.
    Conversation(ProjectRoot projectRoot, ChangeAuthors& authors, std::shared_ptr<TimerSource> timers,
                 QObject* parent = nullptr);

    /// The status row that closes a turn the application's stop cut short.
    static constexpr std::string_view endedByTheStop = "The turn ended when the app stopped.";

    // ---- The logs and the turns ----
    const Chats& chats() const { return chats_; }
    /// The scopes whose turn runs; at most one turn per scope.
    const std::set<std::string>& busyScopes() const { return busyScopes_; }
    /// The layer each running turn was asked about, by scope key.
    const std::map<std::string, std::string>& workingLayers() const { return workingLayers_; }
    /// The scenes whose files changed while a turn ran; emptied when the last turn ends.
    const std::set<std::string>& liveEditedScenes() const { return liveEditedScenes_; }
    /// The latest reply of each scope whose turn ended off screen, until it is seen.
    const std::map<std::string, std::string>& unseenReplies() const { return unseenReplies_; }
    /// Whether the scope's unseen reply is that of a turn that failed.
    bool unseenReplyFailed(const std::string& scopeKey) const { return failedReplies_.contains(scopeKey); }
    TurnProgress progress(const std::string& scopeKey) const;

    // ---- The agent sessions ----
    const Sessions& sessions() const { return sessions_; }
    /// The agent's conversation id of each scope, which a new session of the same agent resumes.
    const std::map<std::string, std::string>& sessionIDs() const { return sessionIDs_; }
    /// The harness id of the agent that holds each scope's conversation.
    const std::map<std::string, std::string>& sessionAgents() const { return sessionAgents_; }
    const std::map<std::string, SessionConfig>& sessionConfigs() const { return sessionConfigs_; }
    /// The scope's session while it was started with `wanted`; null otherwise.
    std::shared_ptr<AgentSession> reusableSession(const std::string& scopeKey, const SessionConfig& wanted) const;
    /// The conversation a new session of the scope with the agent `agent`
    /// (a harness id) resumes: its session's own id, else the one kept for the
    /// scope when that agent holds it; none for a fresh conversation. Another
    /// agent cannot resume a conversation it does not have.
    std::optional<std::string> resumeID(const std::string& scopeKey, const std::string& agent) const;

    // ---- The project's chat log file ----
    /// `.zoetra/chats.json` in the open project; none without one.
    std::optional<std::filesystem::path> persistenceURL() const;
    /// Writes every scope's log and conversation id to `persistenceURL` at
    /// once. Nothing without a project; a failed write is ignored (the logs
    /// stay in memory and the next write carries them).
    void persistChats();
    /// Files changed on disk while turns run: the log names them with the running turns, soon.
    void noteWorkOnDisk();
    /// The logs, ids and running turns as the file keeps them, where it is;
    /// none without a project. Taken on the main thread for each write.
    std::optional<std::pair<std::filesystem::path, PersistedChats>> persisted();

    // ---- Operations ----
    /// Takes up the project at `root` as it opens: `restore`s what it kept,
    /// and closes each turn that was running when the file was last written
    /// with `endedByTheStop`. Returns the turns cut short whose versions are
    /// not recorded, those among them, by scope key; the file names them until
    /// `cutShortTurnRecorded`.
    std::map<std::string, PersistedChats::RunningTurn> open(const std::filesystem::path& root);
    /// The version of the turn of `scopeKey` cut short is recorded: the file no longer names it.
    void cutShortTurnRecorded(const std::string& scopeKey);
    /// Kept logs and conversation ids replace the ones held: the sessions
    /// start afresh and no reply is unseen. The marks of running turns stay
    /// until those turns end.
    void restore(PersistedChats kept);
    /// Adds `item` at the end of the log of `scopeKey`; writes nothing.
    void append(ChatItem item, const std::string& scopeKey);
    /// What one event of the agent `agent` adds to the scope: its conversation
    /// id, a file its running turn says it wrote, or a chat item.
    void handle(const AgentEvent& event, const std::string& scopeKey, const std::string& agent);
    /// What a burst of events adds, as one change of the chats: an agent
    /// writing thousands of events at once costs the views one update.
    void handle(const std::vector<AgentEvent>& events, const std::string& scopeKey, const std::string& agent);
    /// Marks the scope busy for a turn about `layerId` (none: about no layer),
    /// whose versions are named `label`, and its unseen reply as seen. Returns
    /// false, changing nothing, while a turn runs in the scope.
    bool beginTurn(const std::string& scopeKey, std::optional<std::string> layerId, std::string label = {});
    /// Ends the scope's turn: its busy mark, layer and evidence of authorship
    /// go, and with the last turn the live edits.
    void endTurn(const std::string& scopeKey);
    /// Notes the scenes of changed project paths (relative to the project) as
    /// edited live; nothing while no turn runs.
    void noteLiveEdits(const std::set<std::string>& paths);
    /// The scope's latest reply (an assistant or error item) becomes its
    /// unseen reply, of a turn that failed or not.
    void noteUnseenReply(const std::string& scopeKey, bool turnFailed);
    /// The chat of `scopeKey` is on screen: its unseen reply, if any, is seen.
    void markReplySeen(const std::string& scopeKey);
    /// Keeps `session`, started with `config`, as the scope's session.
    void keepSession(const std::string& scopeKey, std::shared_ptr<AgentSession> session, SessionConfig config);
    /// Keeps `id` as the scope's conversation, held by the agent with harness id `agent`.
    void noteSessionID(const std::string& scopeKey, std::string id, std::string agent);
    /// Asks the scope's agent to stop its running turn.
    void interrupt(const std::string& scopeKey);
    /// Interrupts the scope's agent, forgets its session and conversation id
    /// (its next turn starts a fresh conversation), empties its log and writes
    /// the file. A turn still running holds its own reference to the session.
    void clearChat(const std::string& scopeKey);
    /// Forgets every session and conversation id, so that each scope starts a
    /// fresh conversation, and writes the file; the logs stay.
    void forgetSessions();

signals:
    void chatsChanged();
    void busyScopesChanged();
    void workingLayersChanged();
    void liveEditedScenesChanged();
    void unseenRepliesChanged();

private:
    void setChats(Chats value);
    void setBusyScopes(std::set<std::string> value);
    void setWorkingLayers(std::map<std::string, std::string> value);
    void setLiveEditedScenes(std::set<std::string> value);
    void setUnseenReplies(std::map<std::string, std::string> value, std::set<std::string> failed);
    /// The running turns with their labels and the files their programs wrote so far.
    std::map<std::string, PersistedChats::RunningTurn> runningTurns();

    ProjectRoot projectRoot_;
    Chats chats_;
    std::set<std::string> busyScopes_;
    std::map<std::string, std::string> workingLayers_;
    ChangeAuthors& authors_;
    std::set<std::string> liveEditedScenes_;
    std::map<std::string, std::string> unseenReplies_;
    /// The scopes of `unseenReplies_` whose turn failed.
    std::set<std::string> failedReplies_;
    Sessions sessions_;
    std::map<std::string, std::string> sessionIDs_;
    std::map<std::string, std::string> sessionAgents_;
    std::map<std::string, SessionConfig> sessionConfigs_;
    /// The turns cut short whose versions are not recorded yet, by scope key.
    std::map<std::string, PersistedChats::RunningTurn> cutShort_;
    ChatLogWriter log_;
};

} // namespace zoetra
