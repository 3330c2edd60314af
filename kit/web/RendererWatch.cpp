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
}

RendererWatch::~RendererWatch()
{
    *self_ = nullptr;
}

RunningJobs::Mark RendererWatch::working()
{
    quietChecks_ = 0;
    if (!next_)
        next_ = timers_->schedule(limits_.interval, [this] { check(); });
    return work_.enter();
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
    std::vector<std::int64_t> renderers = renderers_();
    // No number names no process here: kill() would take 0 and -1 for whole groups.
    std::erase_if(renderers, [this](std::int64_t pid) { return pid <= 0 || ended_.contains(pid); });
    std::map<std::int64_t, rendererProcesses::Memory> memory;
    for (const std::int64_t pid : renderers) {
        const auto reading = rendererProcesses::memoryOf(pid).value_or(rendererProcesses::Memory{});
        peakBytes_ = std::max(peakBytes_, reading.resident);
        if (reading.resident > limits_.memoryBytes || reading.data > limits_.claimedBytes) {
            stop(renderers, RendererStop::outOfMemory);
            return;
        }
        memory.emplace(pid, reading);
    }
    if (ping_ && pending_ && timers_->now() - pending_->asked >= limits_.answerLimit) {
        stop(renderers, RendererStop::notAnswering);
        return;
    }
    const bool atWork = !work_.idle().isDone();
    quietChecks_ = quiet(memory, atWork) ? quietChecks_ + 1 : 0;
    lastMemory_ = std::move(memory);
    if (!atWork && (renderers.empty() || quietChecks_ * limits_.interval >= limits_.settleTime)) {
        rest();
        return;
    }
    next_ = timers_->schedule(limits_.interval, [this] { check(); });
    if (ping_ && !pending_ && !renderers.empty())
        askForSignOfLife();
}

bool RendererWatch::quiet(const std::map<std::int64_t, rendererProcesses::Memory>& memory, bool atWork) const
{
    if (atWork || pending_)
        return false;
    return std::all_of(memory.begin(), memory.end(), [this](const auto& reading) {
        const auto last = lastMemory_.find(reading.first);
        return last != lastMemory_.end() &&
               reading.second.resident - last->second.resident <= limits_.settleGrowthBytes &&
               reading.second.data - last->second.data <= limits_.settleGrowthBytes;
    });
}

void RendererWatch::rest()
{
    next_.reset();
    quietChecks_ = 0;
    lastMemory_.clear();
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
    // The work under way fails with the renderers; the next work wakes the watch.
    rest();
    emit stopped(reason);
}

} // namespace zoetra
