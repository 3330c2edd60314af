#include "kit/media/ThreadWorkers.hpp"

#include "kit/media/AvailableCores.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zoetra {
namespace {

/// The pieces of one run() call, taken in turn by whichever thread is free.
class Batch {
public:
    Batch(int pieces, const std::function<void(int)>& task) : pieces_(pieces), task_(task) {}

    void work()
    {
        for (int piece = next_++; piece < pieces_; piece = next_++) {
            try {
                task_(piece);
            } catch (...) {
                const std::lock_guard lock(failureMutex_);
                if (!failure_)
                    failure_ = std::current_exception();
            }
        }
    }
    void passOnFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    int pieces_;
    const std::function<void(int)>& task_;
    std::atomic<int> next_{0};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
};

} // namespace

/// Helper threads that sleep until a batch is posted, join in, and report back
/// when they leave it.
class ThreadWorkers::Pool {
public:
    explicit Pool(int helpers)
    {
        for (int helper = 0; helper < helpers; ++helper)
            helpers_.emplace_back([this] { serve(); });
    }
    ~Pool()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        posted_.notify_all();
    }

    /// Runs the batch with the helpers; false when another batch holds them.
    bool tryRun(Batch& batch)
    {
        if (busy_.exchange(true))
            return false;
        {
            const std::lock_guard lock(mutex_);
            batch_ = &batch;
            ++generation_;
        }
        posted_.notify_all();
        batch.work();
        {
            // A helper that wakes after this sees no batch and sleeps on.
            std::unique_lock lock(mutex_);
            left_.wait(lock, [&] { return working_ == 0; });
            batch_ = nullptr;
        }
        busy_ = false;
        return true;
    }

private:
    void serve()
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        while (true) {
            posted_.wait(lock, [&] { return stopping_ || (batch_ && generation_ != seen); });
            if (stopping_)
                return;
            seen = generation_;
            Batch* batch = batch_;
            ++working_;
            lock.unlock();
            batch->work();
            lock.lock();
            if (--working_ == 0)
                left_.notify_one();
        }
    }

    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable left_;
    Batch* batch_ = nullptr;
    std::uint64_t generation_ = 0;
    int working_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> helpers_; // last, so the threads stop before the rest goes
};

ThreadWorkers::ThreadWorkers(int threads)
    : threads_(std::max(threads, 1)), pool_(std::make_unique<Pool>(threads_ - 1))
{
}

ThreadWorkers::~ThreadWorkers() = default;

int ThreadWorkers::machineThreads() { return std::clamp(availableCores(), 1, 8); }

void ThreadWorkers::run(int pieces, const std::function<void(int)>& task) const
{
    Batch batch(pieces, task);
    if (pieces <= 1 || threads_ == 1 || !pool_->tryRun(batch))
        batch.work();
    batch.passOnFailure();
}

} // namespace zoetra
