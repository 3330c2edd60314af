#pragma once

#include "kit/agents/AgentSession.hpp"
#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/agents/CLITurn.hpp"
#include "kit/core/agents/TurnOutcome.hpp"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>

namespace zoetra {

class ChildProcess;

/// An agent conversation that runs the agent's program once per turn, in the
/// project folder with the captured environment, and turns every line of its
/// standard output into events through the harness's parser as it arrives.
/// A turn reports at most one failure, the first the agent gave: its repeats,
/// and the exit status of an agent that has already said why it failed, add
/// nothing. A turn the user stops (`interrupt`) ends with "Stopped", whatever
/// the agent then reports of its end. Between turns it remembers the conversation id and whether a turn
/// has run. Each turn's stream also tells which files the turn's programs
/// wrote, the agent and every process it started (`AgentEventStream::writes`).
///
/// A main-thread object: the turn's child reports its output and its end
/// through the main thread's event loop.
class StreamingCLISession : public AgentSession, public std::enable_shared_from_this<StreamingCLISession> {
public:
    /// Makes a turn's command line from the message, the current conversation
    /// id and whether the session has had a turn.
    using TurnBuilder =
        std::function<CLITurn(const AgentMessage& message, const std::optional<std::string>& sessionID, bool hasTurns)>;
    /// Turns one output line into events (possibly none).
    using LineParser = std::function<std::vector<AgentEvent>(const std::string& line)>;
    /// Recognises a line by which the agent says it is retrying, and gives its
    /// message; the latest one becomes the turn's error only when the agent
    /// ends without finishing the turn.
    using RetryNoticeReader = std::function<std::optional<std::string>(const std::string& line)>;

    /// `resuming`: the session continues an earlier conversation, so its first
    /// turn is built as a later one. `completionExpected`: the agent's output
    /// always ends with its own completion, so a clean exit without one is a
    /// failed turn.
    static std::shared_ptr<StreamingCLISession> create(std::filesystem::path executable, std::filesystem::path project,
                                                       std::map<std::string, std::string> environment,
                                                       std::optional<std::string> sessionID, bool resuming,
                                                       TurnBuilder makeTurn, LineParser parse,
                                                       bool completionExpected = false,
                                                       RetryNoticeReader retryNotice = {});

    std::optional<std::string> sessionID() const override;
    std::unique_ptr<AgentEventStream> send(AgentMessage message) override;
    void interrupt() override;
    /// Ends the turn's process group: SIGTERM, then SIGKILL after the grace.
    void terminate() override;

private:
    struct Turn;

    StreamingCLISession() = default;

    /// Parses `lines` and pushes their events; `session` (when it still exists)
    /// learns the conversation id.
    static void handleLines(const std::shared_ptr<StreamingCLISession>& session, Turn& turn,
                            const std::vector<std::string>& lines);
    static void finishTurn(const std::weak_ptr<StreamingCLISession>& session, Turn& turn, ProcessEnd end);
    /// The failure that ends a turn the agent did not complete.
    static AgentEvent closing(const Turn& turn, ProcessEnd end);
    void launch(const std::shared_ptr<Turn>& turn, CLITurn commandLine);

    std::filesystem::path executable_;
    std::filesystem::path project_;
    std::map<std::string, std::string> environment_;
    TurnBuilder makeTurn_;
    LineParser parse_;
    bool completionExpected_ = false;
    RetryNoticeReader retryNotice_;

    std::optional<std::string> sessionID_;
    bool hasTurns_ = false;
    /// The running turn's child; set from acceptance until the child has ended.
    std::shared_ptr<QPointer<ChildProcess>> running_;
    std::weak_ptr<Turn> runningTurn_;
};

} // namespace zoetra
