#pragma once

#include <Eigen/Core>
#include <functional>

namespace zoetra::neural {

/// How the engine spreads independent pieces of work (row blocks, attention
/// heads). The engine itself starts no threads: the default runs every piece
/// in turn, and a caller may supply workers that run them concurrently.
class Workers {
public:
    virtual ~Workers() = default;
    /// How many pieces are worth running at once.
    virtual int count() const = 0;
    /// Runs task(0) … task(pieces − 1), returning when all are done; an
    /// exception of any task is passed on.
    virtual void run(int pieces, const std::function<void(int)>& task) const = 0;

    /// Runs work(first, count) over consecutive parts of 0 … total − 1, none
    /// smaller than `smallest` items: one part when there is one worker, else
    /// up to partsPerWorker per worker, so that a worker the system holds up
    /// leaves its share to the others instead of keeping them waiting.
    void forRanges(Eigen::Index total, Eigen::Index smallest,
                   const std::function<void(Eigen::Index first, Eigen::Index count)>& work) const;
    static constexpr int partsPerWorker = 4;
};

/// Runs every piece in turn on the calling thread.
const Workers& sequentialWorkers();

} // namespace zoetra::neural
