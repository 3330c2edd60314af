#pragma once

#include "kit/support/TimerSource.hpp"

#include <QCoreApplication>

#include <map>
#include <memory>
#include <utility>

namespace zoetra::test {

/// Virtual time for the model's delays: nothing fires until the test moves
/// the clock with `advance`, which fires every call that falls due on the way,
/// in order, and lets the event loop run what each call wakes before the next.
class VirtualTimerSource : public TimerSource {
public:
    Duration now() const override { return state_->now; }

    std::unique_ptr<Scheduled> schedule(Duration delay, std::function<void()> fire) override
    {
        const auto key = ++state_->lastKey;
        state_->due.emplace(std::pair(state_->now + std::max(delay, Duration::zero()) + state_->late, key),
                            std::move(fire));
        return std::make_unique<Call>(state_, key);
    }

    /// Moves the clock `step` forward.
    void advance(Duration step)
    {
        const auto target = state_->now + step;
        settle();
        while (!state_->due.empty() && state_->due.begin()->first.first <= target) {
            auto entry = state_->due.extract(state_->due.begin());
            state_->now = entry.key().first;
            entry.mapped()();
            settle();
        }
        state_->now = target;
        settle();
    }

    /// Makes every call scheduled from now on fire `late` after its time, as on
    /// a busy main thread.
    void runLate(Duration late) { state_->late = late; }

    /// Calls waiting for their time.
    std::size_t pending() const { return state_->due.size(); }

    /// Runs whatever the event loop has been handed, without moving the clock.
    static void settle()
    {
        for (int round = 0; round < 32; ++round)
            QCoreApplication::processEvents();
    }

private:
    struct State {
        Duration now{0};
        Duration late{0};
        std::uint64_t lastKey = 0;
        std::map<std::pair<Duration, std::uint64_t>, std::function<void()>> due;
    };

    class Call : public Scheduled {
    public:
        Call(std::shared_ptr<State> state, std::uint64_t key) : state_(std::move(state)), key_(key) {}
        ~Call() override
        {
            std::erase_if(state_->due, [this](const auto& entry) { return entry.first.second == key_; });
        }

    private:
        std::shared_ptr<State> state_;
        std::uint64_t key_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zoetra::test
