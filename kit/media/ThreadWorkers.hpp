#pragma once

#include "kit/analysis/neural/Workers.hpp"

namespace zoetra {

/// Runs the inference engine's pieces of work on up to `threads` threads (the
/// calling one included), started for each batch of pieces.
class ThreadWorkers : public neural::Workers {
public:
    explicit ThreadWorkers(int threads);
    /// As many threads as the machine has cores, at most 8.
    static int machineThreads();

    int count() const override { return threads_; }
    void run(int pieces, const std::function<void(int)>& task) const override;

private:
    int threads_;
};

} // namespace zoetra
