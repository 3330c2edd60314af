#pragma once

#include "kit/core/Error.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace zoetra {

/// Thrown by `TaskGuard::check` when the task should stop: it was cancelled or
/// replaced, or its owner is gone.
class TaskCancelled : public Error {
public:
    TaskCancelled() : Error("The task was cancelled") {}
};

/// What a member coroutine keeps of the object that started it. The coroutine
/// holds its guard by value and, after every `co_await`, asks it whether it
/// may go on before it touches its owner:
///
///     QCoro::Task<void> Loader::load(std::string name)   // parameters by value
///     {
///         const TaskGuard guard = slot_.start();          // cancels the previous load
///         auto text = co_await read(name);
///         guard.check();                                  // throws when cancelled or orphaned
///         text_ = text;                                   // the owner still lives
///     }
///
/// A guard is used on the thread of its slot (the main thread).
class TaskGuard {
    struct Owner;

public:
    /// A wake-up registered with `onCancel`; dropping it unregisters it.
    class Waker {
    public:
        Waker() = default;
        Waker(Waker&& other) noexcept : owner_(std::move(other.owner_)), key_(other.key_) {}
        Waker& operator=(Waker&&) = delete;
        ~Waker()
        {
            if (owner_)
                owner_->wakers.erase(key_);
        }

    private:
        friend class TaskGuard;
        Waker(std::shared_ptr<Owner> owner, std::uint64_t key) : owner_(std::move(owner)), key_(key) {}
        std::shared_ptr<Owner> owner_;
        std::uint64_t key_ = 0;
    };

    /// Whether the slot's owner still lives.
    bool ownerAlive() const { return owner_->alive; }
    /// Whether the task was cancelled or replaced, or its owner is gone.
    bool cancelled() const { return !ownerAlive() || owner_->current != number_ || owner_->cancelledUpTo >= number_; }
    /// Whether this task is still the slot's latest, cancelled or not: a
    /// replaced task leaves everything to its successor.
    bool isLatest() const { return ownerAlive() && owner_->current == number_; }
    /// Throws `TaskCancelled` when the task must not go on.
    void check() const
    {
        if (cancelled())
            throw TaskCancelled();
    }
    /// Calls `wake` once when the slot cancels or replaces its task or dies,
    /// so that a task waiting for something that may never come (a delay, a
    /// reply) can stop at once. Called at once when that already happened.
    /// `wake` must only schedule work (resolve a completion), never run the task.
    Waker onCancel(std::function<void()> wake) const
    {
        if (cancelled()) {
            wake();
            return {};
        }
        const auto key = ++owner_->lastWaker;
        owner_->wakers.emplace(key, std::move(wake));
        return Waker(owner_, key);
    }

private:
    friend class TaskSlot;
    struct Owner {
        bool alive = true;
        std::uint64_t current = 0;
        std::uint64_t cancelledUpTo = 0;
        std::uint64_t lastWaker = 0;
        std::map<std::uint64_t, std::function<void()>> wakers;

        void wakeAll()
        {
            for (auto& [key, wake] : std::exchange(wakers, {}))
                wake();
        }
    };
    TaskGuard(std::shared_ptr<Owner> owner, std::uint64_t number) : owner_(std::move(owner)), number_(number) {}

    std::shared_ptr<Owner> owner_;
    std::uint64_t number_;
};

/// "A task kept in a property, cancelled and replaced": a member of the object
/// that owns the task. Starting a task cancels the one before; destroying the
/// slot (with its owner) cancels its task, whose guard then tells it that its
/// owner is gone.
class TaskSlot {
public:
    TaskSlot() = default;
    ~TaskSlot()
    {
        owner_->alive = false;
        owner_->wakeAll();
    }
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;

    /// Cancels the running task and hands out the guard of the next one.
    TaskGuard start()
    {
        ++owner_->current;
        owner_->wakeAll();
        return TaskGuard(owner_, owner_->current);
    }
    /// Cancels the running task, if any.
    void cancel()
    {
        owner_->cancelledUpTo = owner_->current;
        owner_->wakeAll();
    }
    /// Whether a task was started and is neither cancelled nor replaced.
    bool isRunning() const { return owner_->current > owner_->cancelledUpTo; }

private:
    std::shared_ptr<TaskGuard::Owner> owner_ = std::make_shared<TaskGuard::Owner>();
};

} // namespace zoetra
