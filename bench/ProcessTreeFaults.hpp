#pragma once

// Page faults of this process and of every process it starts from now on,
// however deep (a browser's renderers and GPU process too) and whoever reaps
// them, counted by the kernel.
//
// Reading /proc misses what a benchmark needs here: a process's own counts
// vanish when it ends, and they reach its parent's "children" counts only when
// that parent waits for it; Chromium's helpers are reaped by a browser process
// that is itself killed, so nearly all of their faults were lost. A software
// perf counter opened on each thread of this process with `inherit` is copied
// into every thread and process started below it, and the kernel adds each
// copy's count back to it when that task ends: one read gives the whole tree,
// as `perf stat` does.
//
// Where the kernel allows no counter with its own faults (perf_event_paranoid
// above 1 without CAP_PERFMON), the counter leaves those out: faults taken
// inside system calls on user memory are then missed. Where it allows none at
// all, constructing one throws.

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zoetra::bench {

class ProcessTreeFaults {
public:
    /// Starts counting on every current thread of this process.
    ProcessTreeFaults()
    {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            counters_.push_back(openCounter(std::stoi(task.path().filename().string())));
    }

    ~ProcessTreeFaults()
    {
        for (const int counter : counters_)
            ::close(counter);
    }

    ProcessTreeFaults(const ProcessTreeFaults&) = delete;
    ProcessTreeFaults& operator=(const ProcessTreeFaults&) = delete;

    /// Minor and major faults since construction, of ended and live tasks.
    long long count() const
    {
        long long sum = 0;
        for (const int counter : counters_) {
            std::uint64_t value = 0;
            if (::read(counter, &value, sizeof value) == sizeof value)
                sum += static_cast<long long>(value);
        }
        return sum;
    }

private:
    static int openCounter(int thread)
    {
        perf_event_attr attributes{};
        attributes.size = sizeof attributes;
        attributes.type = PERF_TYPE_SOFTWARE;
        attributes.config = PERF_COUNT_SW_PAGE_FAULTS;
        attributes.inherit = 1;
        for (const bool userOnly : {false, true}) {
            attributes.exclude_kernel = userOnly;
            attributes.exclude_hv = userOnly;
            const long counter = ::syscall(SYS_perf_event_open, &attributes, thread, -1, -1, PERF_FLAG_FD_CLOEXEC);
            if (counter >= 0)
                return static_cast<int>(counter);
        }
        throw std::runtime_error("no page-fault counter for the process tree: " + std::string(std::strerror(errno)));
    }

    std::vector<int> counters_;
};

} // namespace zoetra::bench
