#pragma once

#include "kit/support/Completion.hpp"

#include <memory>

namespace zoetra {

/// Counts the jobs of one kind that are under way, so that a coroutine can
/// wait for the moment when none is left:
///
///     RunningJobs applies;
///     QCoro::Task<void> apply()
///     {
///         const RunningJobs::Mark running = applies.enter();   // ends with the job,
///         co_await ...;                                       // however it ends
///     }
///     co_await applies.idle();                                // done once none runs
///
/// Marks and waits share the count, so they may outlive the object that holds
/// it. Main thread only.
class RunningJobs {
    struct State {
        int running = 0;
        Completion<Done> idle = [] {
            Completion<Done> done;
            done.resolve({});
            return done;
        }();
    };

public:
    /// Held by a job for as long as it runs; dropping it ends the job.
    class Mark {
    public:
        Mark(Mark&& other) noexcept = default;
        Mark& operator=(Mark&&) = delete;
        Mark(const Mark&) = delete;
        ~Mark()
        {
            if (state_ && --state_->running == 0)
                state_->idle.resolve({});
        }

    private:
        friend class RunningJobs;
        explicit Mark(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    /// Starts a job.
    Mark enter()
    {
        if (state_->running++ == 0)
            state_->idle = Completion<Done>();
        return Mark(state_);
    }

    /// Done at once while no job runs; otherwise done when the last of the
    /// jobs running now, or started before it ends, has ended.
    Completion<Done> idle() const { return state_->idle; }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zoetra
