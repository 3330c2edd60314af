#include "kit/agents/AgentConnectionCheck.hpp"

#include "kit/core/text/Uuid.hpp"

#include <system_error>

namespace zoetra {
namespace {

using Outcome = AgentConnectionCheck::Outcome;

double checkSecondsSince(const TimerSource& timers, TimerSource::Duration start)
{
    return std::chrono::duration<double>(timers.now() - start).count();
}

/// Sends the message and reads the turn to its end, ending it at the limit.
QCoro::Task<Outcome> checkConversation(std::shared_ptr<const AgentHarness> harness, AgentInstallation installation,
                              std::filesystem::path folder, std::shared_ptr<TimerSource> timers,
                              TimerSource::Duration start)
{
    std::shared_ptr<AgentSession> session;
    try {
        session = co_await harness->startSession(std::move(installation), folder, SessionScope::project(),
                                                 std::nullopt, std::nullopt);
    } catch (const std::exception& failure) {
        co_return AgentConnectionCheck::Failed{failure.what()};
    }

    const AgentMessage message{std::string(AgentConnectionCheck::message), std::nullopt};
    const std::unique_ptr<AgentEventStream> stream = session->send(message);
    const auto timedOut = std::make_shared<bool>(false);
    const auto limit = timers->schedule(AgentConnectionCheck::timeLimit, [session, timedOut] {
        *timedOut = true;
        session->terminate();
    });

    std::string reply;
    std::optional<std::string> error;
    try {
        while (const std::optional<AgentEvent> event = co_await stream->next()) {
            if (const auto* text = event->as<AgentEvent::Text>())
                reply += text->text;
            else if (const auto* failure = event->as<AgentEvent::Failure>())
                error = failure->message;
        }
    } catch (const std::exception& failure) {
        co_return AgentConnectionCheck::Failed{failure.what()};
    }
    if (*timedOut)
        co_return AgentConnectionCheck::TimedOut{};
    if (error)
        co_return AgentConnectionCheck::Failed{*error};
    if (reply.empty())
        co_return AgentConnectionCheck::NoReply{};
    co_return AgentConnectionCheck::Replied{reply, checkSecondsSince(*timers, start)};
}

} // namespace

QCoro::Task<Outcome> AgentConnectionCheck::run(std::shared_ptr<const AgentHarness> harness, Settings settings)
{
    const TimerSource::Duration start = settings.timers->now();
    std::optional<AgentInstallation> installation = co_await harness->detect();
    if (!installation)
        co_return NotInstalled{harness->program()};

    const std::filesystem::path folder = settings.temporaryFolder / (settings.folderPrefix + makeUuidString());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    Outcome outcome = co_await checkConversation(harness, std::move(*installation), folder, settings.timers, start);
    std::filesystem::remove_all(folder, ignored);
    co_return outcome;
}

} // namespace zoetra
