/*
 * Runs one child process per message and feeds its output, line by line, through the harness's
 * parser into that message's event stream. `send` makes a `Turn` and `launch` ties it to the
 * child's signals: output goes to `handleLines`, the exit to `finishTurn`, which adds a closing
 * event if the agent gave neither a completion nor a failure. The session holds the turn only
 * weakly; the child's handlers keep it alive. `running_` admits one turn at a time and is cleared
 * when the child ends or fails to start.
 */
#include "kit/agents/StreamingCLISession.hpp"

#include "kit/core/agents/AgentError.hpp"
#include "kit/core/agents/OutputLineBuffer.hpp"
#include "kit/core/text/Utf8.hpp"
#include "kit/support/ChildProcess.hpp"

#include <utility>

namespace zoetra {

namespace {

/// The most of the agent's standard error kept: its last part, where a failure is told.
constexpr std::size_t keptErrorBytes = std::size_t{1} << 20;

/// Appends `chunk` to `kept`, dropping what lies before its last `keptErrorBytes`.
void keepTail(std::string& kept, std::string_view chunk)
{
    kept.append(chunk);
    // Trimming only past twice the limit moves the kept bytes about once per mebibyte of output
    // instead of at each chunk, so `kept` may hold up to 2 MiB between trims.
    if (kept.size() > 2 * keptErrorBytes)
        kept.erase(0, kept.size() - keptErrorBytes);
}

} // namespace

/// One turn's output, shared by the child's output handlers.
struct StreamingCLISession::Turn {
    std::shared_ptr<AgentEventChannel> channel;
    // The same pointer as the session's `running_`. It turns null when the child is deleted, so
    // its holders test it before use.
    std::shared_ptr<QPointer<ChildProcess>> handle;
    // A copy, as is `retryNotice`, so that the last line can be parsed even when the session is
    // gone.
    LineParser parse;
    bool completionExpected = false;
    RetryNoticeReader retryNotice;

    OutputLineBuffer line;
    std::string err;
    std::optional<std::string> lastRetryNotice;
    bool completed = false;
    /// The agent reported a failure of this turn.
    bool failed = false;
    /// The user asked the turn to stop: whatever the agent then says of its
    /// end (its diagnostics, an exit status) reads as "Stopped".
    bool stopRequested = false;
};

std::shared_ptr<StreamingCLISession> StreamingCLISession::create(std::filesystem::path executable,
                                                                 std::filesystem::path project,
                                                                 std::map<std::string, std::string> environment,
                                                                 std::optional<std::string> sessionID, bool resuming,
                                                                 TurnBuilder makeTurn, LineParser parse,
                                                                 bool completionExpected,
                                                                 RetryNoticeReader retryNotice)
{
    // `launch` calls `shared_from_this`, so a session must be owned by a shared pointer;
    // `make_shared` can't reach the private constructor.
    std::shared_ptr<StreamingCLISession> session(new StreamingCLISession);
    session->executable_ = std::move(executable);
    session->project_ = std::move(project);
    session->environment_ = std::move(environment);
    session->sessionID_ = std::move(sessionID);
    session->hasTurns_ = resuming;
    session->makeTurn_ = std::move(makeTurn);
    session->parse_ = std::move(parse);
    session->completionExpected_ = completionExpected;
    session->retryNotice_ = std::move(retryNotice);
    return session;
}

std::optional<std::string> StreamingCLISession::sessionID() const { return sessionID_; }

std::unique_ptr<AgentEventStream> StreamingCLISession::send(AgentMessage message)
{
    auto turn = std::make_shared<Turn>();
    turn->channel = std::make_shared<AgentEventChannel>();
    turn->parse = parse_;
    turn->completionExpected = completionExpected_;
    turn->retryNotice = retryNotice_;
    auto stream = std::make_unique<AgentEventStream>(turn->channel);

    // A refused message gets a stream of its own that fails at once; the running turn and its
    // stream are untouched.
    if (running_) {
        turn->channel->fail(std::make_exception_ptr(AgentError::turnInProgress()));
        return stream;
    }
    running_ = turn->handle = std::make_shared<QPointer<ChildProcess>>();
    runningTurn_ = turn;
    launch(turn, makeTurn_(message, sessionID_, hasTurns_));
    return stream;
}

void StreamingCLISession::launch(const std::shared_ptr<Turn>& turn, CLITurn commandLine)
{
    auto* child = new ChildProcess({
        .executable = executable_,
        .arguments = std::move(commandLine.arguments),
        .workingDirectory = project_,
        .environment = environment_,
        .standardInput = std::move(commandLine.stdinText),
        .traceWrites = true,
        .treeEndsWithUs = true,
    });
    *turn->handle = child;

    // The output handler keeps the session alive while the turn runs; the
    // termination handler only updates it when it still exists.
    QObject::connect(child, &ChildProcess::standardOutputReceived, child,
                     [self = shared_from_this(), turn](const QByteArray& chunk) {
                         handleLines(self, *turn, turn->line.append(std::string_view(chunk.constData(), chunk.size())));
                     });
    QObject::connect(child, &ChildProcess::standardErrorReceived, child,
                     [turn](const QByteArray& chunk) { keepTail(turn->err, std::string_view(chunk.constData(), chunk.size())); });
    QObject::connect(child, &ChildProcess::finished, child,
                     [weak = weak_from_this(), turn, child](ProcessExit exit) {
                         finishTurn(weak, *turn, ProcessEnd{exit.status, exit.signalled});
                         // This runs inside the child's own signal, so the deletion waits for the
                         // event loop. It also drops the handlers, and with them their hold on the
                         // session and the turn.
                         child->deleteLater();
                     });
    // Holds only the handle: capturing the turn would make the channel own itself through the
    // turn, and neither would be freed.
    turn->channel->setCancellationHandler([handle = turn->handle] {
        if (QPointer<ChildProcess> running = *handle)
            running->interrupt();
    });

    try {
        child->start();
        turn->channel->setWrites(child->writes());
    } catch (...) {
        // Undoes the acceptance: the next `send` must not be refused, and deleting the child
        // releases the session its output handler holds. The caller learns of the failure through
        // the stream, not as an exception.
        running_.reset();
        delete child;
        turn->channel->fail(std::current_exception());
    }
}

void StreamingCLISession::handleLines(const std::shared_ptr<StreamingCLISession>& session, Turn& turn,
                                      const std::vector<std::string>& lines)
{
    for (std::size_t cut = turn.line.takeLinesTooLong(); cut > 0; --cut)
        turn.channel->push(AgentEvent::error(AgentError::lineTooLong(OutputLineBuffer::defaultMaxLineBytes)));
    for (const auto& line : lines) {
        if (turn.retryNotice)
            if (auto notice = turn.retryNotice(line)) {
                // A notice is held back instead of parsed, so an agent that recovers shows no
                // error for it.
                turn.lastRetryNotice = std::move(notice);
                continue;
            }
        for (auto& event : turn.parse(line)) {
            // Agents repeat a failure (as a reply and as the result, or as an
            // error and a failed turn): the first report stands for all.
            if (event.is<AgentEvent::Failure>() && std::exchange(turn.failed, true))
                continue;
            // Replaced after `failed` is set, so `finishTurn` adds no second "Stopped" to this
            // one.
            if (event.is<AgentEvent::Failure>() && turn.stopRequested)
                event = AgentEvent::error(stoppedMessage);
            // An id the agent reports replaces the one held, so the next turn's command line is
            // built with it.
            if (event.is<AgentEvent::TurnComplete>())
                turn.completed = true;
            else if (const auto* started = event.as<AgentEvent::SessionStarted>(); started && session)
                session->sessionID_ = started->id;
            turn.channel->push(std::move(event));
        }
    }
}

void StreamingCLISession::finishTurn(const std::weak_ptr<StreamingCLISession>& weakSession, Turn& turn, ProcessEnd end)
{
    const auto session = weakSession.lock();
    // The last line may lack its newline and may be the completion itself, so it is parsed before
    // the outcome is judged. The call is made even with nothing left, as `handleLines` also
    // reports lines that were too long.
    std::string rest = turn.line.takeRest();
    handleLines(session, turn, rest.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(rest)});

    if (session) {
        // Cleared before the stream finishes, so that a message sent in answer to its end is
        // accepted.
        session->running_.reset();
        // A completed turn counts whatever the exit status. An agent that exits with 1 before
        // completing leaves `hasTurns_` as it was, so a new conversation's next turn is again
        // built as its first.
        if (turn.completed || (!end.signalled && end.status == 0))
            session->hasTurns_ = true;
    }
    if (!turn.completed && !turn.failed)
        turn.channel->push(closing(turn, end));
    turn.channel->finish();
}

// The first cause that applies wins: the user's stop, then the latest retry notice, then the exit
// status with the error text.
AgentEvent StreamingCLISession::closing(const Turn& turn, ProcessEnd end)
{
    if (turn.stopRequested)
        return AgentEvent::error(stoppedMessage);
    if (turn.lastRetryNotice)
        return AgentEvent::error(*turn.lastRetryNotice);
    // Trimming may have cut the text inside a multi-byte character, hence the repair.
    return closingEvent(end, utf8::repaired(turn.err), turn.completionExpected);
}

void StreamingCLISession::interrupt()
{
    if (!running_)
        return;
    // Marked before the signal goes out, and even when the child has exited but its end is still
    // to be handled. A turn already completed stays so, since `finishTurn` calls `closing` only
    // without a completion.
    if (const std::shared_ptr<Turn> turn = runningTurn_.lock())
        turn->stopRequested = true;
    if (QPointer<ChildProcess> child = *running_; child && child->isRunning())
        child->interrupt();
}

// Leaves `stopRequested` as it is: unless `interrupt` came first, the turn's end is told by a
// retry notice or the exit status.
void StreamingCLISession::terminate()
{
    if (!running_)
        return;
    if (QPointer<ChildProcess> child = *running_; child && child->isRunning())
        child->terminate();
}

} // namespace zoetra
