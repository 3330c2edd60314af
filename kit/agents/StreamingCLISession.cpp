#include "kit/agents/StreamingCLISession.hpp"

#include "kit/core/agents/AgentError.hpp"
#include "kit/core/agents/OutputLineBuffer.hpp"
#include "kit/core/text/Utf8.hpp"
#include "kit/support/ChildProcess.hpp"

namespace zoetra {

/// One turn's output, shared by the child's output handlers.
struct StreamingCLISession::Turn {
    std::shared_ptr<AgentEventChannel> channel;
    std::shared_ptr<QPointer<ChildProcess>> handle;
    LineParser parse;
    bool completionExpected = false;

    std::mutex mutex;
    OutputLineBuffer line;
    std::string err;
    bool completed = false;
};

std::shared_ptr<StreamingCLISession> StreamingCLISession::create(std::filesystem::path executable,
                                                                 std::filesystem::path project,
                                                                 std::map<std::string, std::string> environment,
                                                                 std::optional<std::string> sessionID, bool resuming,
                                                                 TurnBuilder makeTurn, LineParser parse,
                                                                 bool completionExpected)
{
    std::shared_ptr<StreamingCLISession> session(new StreamingCLISession);
    session->executable_ = std::move(executable);
    session->project_ = std::move(project);
    session->environment_ = std::move(environment);
    session->sessionID_ = std::move(sessionID);
    session->hasTurns_ = resuming;
    session->makeTurn_ = std::move(makeTurn);
    session->parse_ = std::move(parse);
    session->completionExpected_ = completionExpected;
    return session;
}

std::optional<std::string> StreamingCLISession::sessionID() const
{
    std::lock_guard lock(stateMutex_);
    return sessionID_;
}

std::unique_ptr<AgentEventStream> StreamingCLISession::send(AgentMessage message)
{
    auto turn = std::make_shared<Turn>();
    turn->channel = std::make_shared<AgentEventChannel>();
    turn->parse = parse_;
    turn->completionExpected = completionExpected_;
    auto stream = std::make_unique<AgentEventStream>(turn->channel);

    std::optional<std::string> sessionID;
    bool hasTurns = false;
    {
        std::lock_guard lock(stateMutex_);
        if (running_) {
            turn->channel->fail(std::make_exception_ptr(AgentError::turnInProgress()));
            return stream;
        }
        running_ = turn->handle = std::make_shared<QPointer<ChildProcess>>();
        sessionID = sessionID_;
        hasTurns = hasTurns_;
    }
    launch(turn, makeTurn_(message, sessionID, hasTurns));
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
    });
    {
        std::lock_guard lock(stateMutex_);
        *turn->handle = child;
    }

    // The output handler keeps the session alive while the turn runs; the
    // termination handler only updates it when it still exists.
    QObject::connect(child, &ChildProcess::standardOutputReceived, child,
                     [self = shared_from_this(), turn](const QByteArray& chunk) {
                         std::vector<std::string> lines;
                         {
                             std::lock_guard lock(turn->mutex);
                             lines = turn->line.append(std::string_view(chunk.constData(), chunk.size()));
                         }
                         handleLines(self, *turn, lines);
                     });
    QObject::connect(child, &ChildProcess::standardErrorReceived, child, [turn](const QByteArray& chunk) {
        std::lock_guard lock(turn->mutex);
        turn->err.append(chunk.constData(), chunk.size());
    });
    QObject::connect(child, &ChildProcess::finished, child,
                     [weak = weak_from_this(), turn, child](ProcessExit exit) {
                         finishTurn(weak, *turn, ProcessEnd{exit.status, exit.signalled});
                         child->deleteLater();
                     });
    turn->channel->setCancellationHandler([handle = turn->handle] {
        if (QPointer<ChildProcess> running = *handle)
            QMetaObject::invokeMethod(running, [running] {
                if (running)
                    running->interrupt();
            });
    });

    try {
        child->start();
    } catch (...) {
        {
            std::lock_guard lock(stateMutex_);
            running_.reset();
        }
        delete child;
        turn->channel->fail(std::current_exception());
    }
}

void StreamingCLISession::handleLines(const std::shared_ptr<StreamingCLISession>& session, Turn& turn,
                                      const std::vector<std::string>& lines)
{
    for (const auto& line : lines) {
        for (auto& event : turn.parse(line)) {
            if (event.is<AgentEvent::TurnComplete>()) {
                std::lock_guard lock(turn.mutex);
                turn.completed = true;
            } else if (const auto* started = event.as<AgentEvent::SessionStarted>(); started && session) {
                std::lock_guard lock(session->stateMutex_);
                session->sessionID_ = started->id;
            }
            turn.channel->push(std::move(event));
        }
    }
}

void StreamingCLISession::finishTurn(const std::weak_ptr<StreamingCLISession>& weakSession, Turn& turn, ProcessEnd end)
{
    const auto session = weakSession.lock();
    std::string rest;
    {
        std::lock_guard lock(turn.mutex);
        rest = turn.line.takeRest();
    }
    if (!rest.empty())
        handleLines(session, turn, {rest});

    bool completed = false;
    std::string err;
    {
        std::lock_guard lock(turn.mutex);
        completed = turn.completed;
        err = utf8::repaired(turn.err);
    }
    if (session) {
        std::lock_guard lock(session->stateMutex_);
        session->running_.reset();
        if (completed || (!end.signalled && end.status == 0))
            session->hasTurns_ = true;
    }
    if (!completed)
        turn.channel->push(closingEvent(end, err, turn.completionExpected));
    turn.channel->finish();
}

void StreamingCLISession::interrupt()
{
    QPointer<ChildProcess> child;
    {
        std::lock_guard lock(stateMutex_);
        if (running_)
            child = *running_;
    }
    if (child)
        QMetaObject::invokeMethod(child, [child] {
            if (child && child->isRunning())
                child->interrupt();
        });
}

} // namespace zoetra
