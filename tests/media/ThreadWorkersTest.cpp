/*
 * Tests the thread pool that runs numbered pieces of work and splits ranges of items into parts.
 * Since run() returns after its pieces are done, the tests read their counters straight away; the
 * counters are atomic because pieces run at the same time. Later tests cover failing pieces, many
 * batches in a row, and batches requested while another is running. Finally the neural network
 * runs on the pool and is compared with stored outputs.
 */
#include "kit/analysis/neural/BeatThisNetwork.hpp"
#include "kit/core/Error.hpp"
#include "kit/media/ThreadWorkers.hpp"
#include "testing/KernelPaths.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace zoetra {
namespace {

TEST(ThreadWorkers, everyPieceRunsExactlyOnce)
{
    for (const int threads : {1, 3, 8}) {
        const ThreadWorkers workers(threads);
        // One counter per piece, so a piece that ran twice can't hide another that was left out.
        // Fifty is not a multiple of 3 or 8, so the work doesn't divide evenly.
        std::vector<std::atomic<int>> runs(50);
        workers.run(50, [&](int piece) { ++runs[std::size_t(piece)]; });
        for (const auto& count : runs)
            EXPECT_EQ(count.load(), 1) << threads << " threads";
    }
}

TEST(ThreadWorkers, rangesCoverEveryItemOnceInAFewPartsPerThread)
{
    const ThreadWorkers workers(3);
    std::vector<std::atomic<int>> covered(100);
    std::atomic<int> parts{0};
    // With at least 10 items to a part, 100 items allow 10 parts, which is within the limit for
    // three threads.
    workers.forRanges(100, 10, [&](Eigen::Index first, Eigen::Index count) {
        ++parts;
        for (Eigen::Index i = first; i < first + count; ++i)
            ++covered[std::size_t(i)];
    });
    EXPECT_EQ(parts.load(), 10); // no part below 10 items
    for (const auto& count : covered)
        EXPECT_EQ(count.load(), 1);
    parts = 0;
    workers.forRanges(1000, 10, [&](Eigen::Index, Eigen::Index) { ++parts; });
    // The minimum size would allow 100 parts here, so the limit per worker decides.
    EXPECT_EQ(parts.load(), 3 * neural::Workers::partsPerWorker);
    parts = 0;
    // Counts a part only if it holds all 15 items, so a split would leave the counter at 0. Two
    // parts of at least 10 would need 20 items.
    workers.forRanges(15, 10, [&](Eigen::Index, Eigen::Index count) { parts += int(count == 15); });
    EXPECT_EQ(parts.load(), 1); // too little work to split
}

TEST(ThreadWorkers, aFailingPieceIsPassedOnAfterTheOthersFinish)
{
    const ThreadWorkers workers(4);
    std::atomic<int> finished{0};
    EXPECT_THROW(workers.run(20,
                             [&](int piece) {
                                 // The error is thrown on whichever thread runs the piece, yet it
                                 // must come out of run() on the calling thread. The other 19
                                 // pieces still have to finish, because they use variables of the
                                 // caller.
                                 if (piece == 7)
                                     throw Error("piece 7");
                                 ++finished;
                             }),
                 Error);
    EXPECT_EQ(finished.load(), 19);
}

TEST(ThreadWorkers, aPoolServesBatchAfterBatch)
{
    const ThreadWorkers workers(3);
    std::atomic<int> runs{0};
    // The sizes go round from 0 to 4, so empty batches must return too. Forty rounds of 10 pieces
    // make 400 runs.
    for (int batch = 0; batch < 200; ++batch)
        workers.run(batch % 5, [&](int) { ++runs; });
    EXPECT_EQ(runs.load(), 200 / 5 * (0 + 1 + 2 + 3 + 4));
}

TEST(ThreadWorkers, aBatchAskedForWhileAnotherRunsRunsOnItsCaller)
{
    // From a task of the running batch (it would otherwise wait for itself) and
    // from another thread at the same time.
    const ThreadWorkers workers(2);
    std::atomic<int> inner{0};
    // Each of the 4 outer pieces runs 3 inner ones, 12 in all. With two threads, waiting for the
    // pool here would lock up.
    workers.run(4, [&](int) { workers.run(3, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 12);

    std::atomic<int> runs{0};
    // Two threads each run 100 batches of 4, which gives 800. The batches may overlap or not, and
    // the total must be the same either way.
    const auto manyBatches = [&] {
        for (int batch = 0; batch < 100; ++batch)
            workers.run(4, [&](int) { ++runs; });
    };
    std::thread other(manyBatches);
    manyBatches();
    other.join();
    EXPECT_EQ(runs.load(), 800);
}

// Repeats the test below for each supported kernel path, as the results must agree whichever one
// does the arithmetic.
class ThreadWorkersOnEveryPath : public test::OnEveryKernelPath {};

TEST_P(ThreadWorkersOnEveryPath, theNetworkOnThreadsGivesTheReferenceOutputs)
{
    std::ifstream file(std::string(ZOETRA_TEST_SOURCE_DIR) + "/analysis/neural/fixtures/beat-this-tiny.tensors",
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // The same file holds the weights, the input and the expected scores, so they can't drift
    // apart.
    const neural::TensorFile weights = neural::TensorFile::parse(bytes.str());
    const neural::BeatThisNetwork network =
        neural::BeatThisNetwork::fromFile(weights, std::make_shared<ThreadWorkers>(3));
    // `take` is given the shape it should find: 24 frames of 128 values in, and one score per
    // frame out.
    const BeatThisScores scores = network.predict(weights.take("fixture.input", {24, 128}));
    const std::vector<float> beat = weights.take("fixture.beat", {24});
    const std::vector<float> downbeat = weights.take("fixture.downbeat", {24});
    for (std::size_t frame = 0; frame < 24; ++frame) {
        // Compared with a tolerance, since kernel paths may round floating-point sums differently.
        EXPECT_NEAR(scores.beat[frame], beat[frame], 1e-4);
        EXPECT_NEAR(scores.downbeat[frame], downbeat[frame], 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(KernelPaths, ThreadWorkersOnEveryPath, test::supportedKernelPaths(),
                         test::kernelPathTestName);

} // namespace
} // namespace zoetra
