#include "kit/media/AvailableCores.hpp"
#include "kit/media/ThreadWorkers.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace zoetra {
namespace {

/// The first `count` cores this process may run on.
cpu_set_t firstAllowedCores(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < count; ++core)
        if (CPU_ISSET(core, &allowed)) {
            CPU_SET(core, &chosen);
            ++taken;
        }
    return chosen;
}

struct Counted {
    int cores = 0;
    int workerThreads = 0;
};

/// What a thread pinned to `cores` counts, as `taskset` pins a process.
Counted countedOn(const cpu_set_t& cores)
{
    Counted counted;
    std::thread pinned([&] {
        if (sched_setaffinity(0, sizeof cores, &cores) != 0)
            return;
        counted = {availableCores(), ThreadWorkers::machineThreads()};
    });
    pinned.join();
    return counted;
}

TEST(AvailableCores, countTheCoresOfTheAffinityNotOfTheMachine)
{
    const cpu_set_t all = firstAllowedCores(CPU_SETSIZE);
    const int allowed = CPU_COUNT(&all);
    EXPECT_EQ(availableCores(), allowed);
    std::vector<int> counts{1, 2, 3};
    counts.erase(std::remove_if(counts.begin(), counts.end(), [allowed](int count) { return count > allowed; }),
                 counts.end());
    for (const int count : counts) {
        SCOPED_TRACE(count);
        const Counted counted = countedOn(firstAllowedCores(count));
        EXPECT_EQ(counted.cores, count);
        EXPECT_EQ(counted.workerThreads, count) << "the inference workers follow the affinity too";
    }
}

} // namespace
} // namespace zoetra
