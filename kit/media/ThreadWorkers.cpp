#include "kit/media/ThreadWorkers.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zoetra {

ThreadWorkers::ThreadWorkers(int threads) : threads_(std::max(threads, 1)) {}

int ThreadWorkers::machineThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 8); }

void ThreadWorkers::run(int pieces, const std::function<void(int)>& task) const
{
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (int piece = next++; piece < pieces; piece = next++) {
            try {
                task(piece);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int helper = 1; helper < std::min(threads_, pieces); ++helper)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zoetra
