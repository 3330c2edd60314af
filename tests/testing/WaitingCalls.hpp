#pragma once

#include "kit/support/TimerSource.hpp"

#include <memory>

namespace zoetra::test {

/// Real time on the boot clock that knows how many of its calls wait for
/// their time, for a test of something that must schedule nothing at rest.
class WaitingCalls : public TimerSource {
public:
    Duration now() const override { return clock_.now(); }

    std::unique_ptr<Scheduled> schedule(Duration delay, std::function<void()> fire) override
    {
        auto waiting = std::make_shared<bool>(true);
        ++*count_;
        auto call = clock_.schedule(delay, [count = count_, waiting, fire = std::move(fire)] {
            if (std::exchange(*waiting, false))
                --*count;
            fire();
        });
        return std::make_unique<Call>(std::move(call), count_, std::move(waiting));
    }

    /// Calls scheduled and neither fired nor dropped yet.
    int waiting() const { return *count_; }

private:
    class Call : public Scheduled {
    public:
        Call(std::unique_ptr<Scheduled> call, std::shared_ptr<int> count, std::shared_ptr<bool> waiting)
            : call_(std::move(call)), count_(std::move(count)), waiting_(std::move(waiting))
        {
        }
        ~Call() override
        {
            if (std::exchange(*waiting_, false))
                --*count_;
        }

    private:
        std::unique_ptr<Scheduled> call_;
        std::shared_ptr<int> count_;
        std::shared_ptr<bool> waiting_;
    };

    BootClockTimerSource clock_;
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

} // namespace zoetra::test
