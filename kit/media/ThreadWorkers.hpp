#pragma once

#include "kit/analysis/neural/Workers.hpp"

#include <memory>

namespace zoetra {

/// Runs the inference engine's pieces of work on up to `threads` threads: the
/// calling one and helpers started once, with the workers, and kept until they
/// go. One batch runs at a time; a batch asked for while another runs (from a
/// task of that batch, or from another thread) runs on its caller alone.
class ThreadWorkers : public neural::Workers {
public:
    explicit ThreadWorkers(int threads);
    ~ThreadWorkers() override;
    /// As many threads as this process may use cores (`availableCores`), at most 8.
    static int machineThreads();

    int count() const override { return threads_; }
    void run(int pieces, const std::function<void(int)>& task) const override;

private:
    class Pool;

    int threads_;
    std::unique_ptr<Pool> pool_;
};

} // namespace zoetra
