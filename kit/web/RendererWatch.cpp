#include "kit/web/RendererWatch.hpp"

#include "kit/web/RendererProcesses.hpp"

#include <algorithm>
#include <csignal>

namespace zoetra {

RendererWatch::RendererWatch(Limits limits, Renderers renderers, std::shared_ptr<TimerSource> timers, Ping ping,
                             QObject* parent)
    : QObject(parent), limits_(limits), renderers_(std::move(renderers)), timers_(std::move(timers)),
      ping_(std::move(ping))
{
    next_ = timers_->schedule(limits_.interval, [this] { check(); });
}

RendererWatch::~RendererWatch()
{
    *self_ = nullptr;
}

void RendererWatch::forgetPing()
{
    pending_.reset();
}

void RendererWatch::end(RendererStop reason)
{
    std::vector<std::int64_t> renderers = renderers_();
    std::erase_if(renderers, [](std::int64_t pid) { return pid <= 0; });
    stop(renderers, reason);
}

void RendererWatch::check()
{
    // The next check is due whatever a receiver of `stopped` does.
    next_ = timers_->schedule(limits_.interval, [this] { check(); });
    std::vector<std::int64_t> renderers = renderers_();
    // No number names no process here: kill() would take 0 and -1 for whole groups.
    std::erase_if(renderers, [this](std::int64_t pid) { return pid <= 0 || ended_.contains(pid); });
    for (const std::int64_t pid : renderers) {
        const auto memory = rendererProcesses::memoryOf(pid).value_or(rendererProcesses::Memory{});
        peakBytes_ = std::max(peakBytes_, memory.resident);
        if (memory.resident > limits_.memoryBytes || memory.data > limits_.claimedBytes) {
            stop(renderers, RendererStop::outOfMemory);
            return;
        }
    }
    if (!ping_ || renderers.empty())
        return;
    if (!pending_) {
        askForSignOfLife();
        return;
    }
    if (timers_->now() - pending_->asked >= limits_.answerLimit)
        stop(renderers, RendererStop::notAnswering);
}

void RendererWatch::askForSignOfLife()
{
    pending_ = PendingPing{++lastPing_, timers_->now()};
    ping_([self = self_, number = lastPing_] {
        RendererWatch* watch = *self;
        if (watch && watch->pending_ && watch->pending_->number == number)
            watch->pending_.reset();
    });
}

void RendererWatch::stop(const std::vector<std::int64_t>& renderers, RendererStop reason)
{
    for (const std::int64_t pid : renderers) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ended_.insert(pid);
    }
    pending_.reset();
    emit stopped(reason);
}

} // namespace zoetra
