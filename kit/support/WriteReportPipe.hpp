#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zoetra {

class WriteTrace;

/// The pipe the programs of one traced process tree report their writes
/// into, through the write reporter preloaded into them (lib/libwrite-reporter.so
/// of the resource bundle; what the two say, `writeReportFormat`). It has no
/// name: the tree inherits its write end at the spawn's apart descriptor
/// (`SpawnPlan::apart`), which their environment names with the pipe's
/// identity. A program whose parent closed its descriptors before starting it
/// (the agents' tool shells, Python's subprocesses) asks the tree's tracer for
/// the pipe with a call the kernel hands to that tracer alone, which places
/// it at the same number in the caller (`placeInCaller`): a program reaches
/// its own tree's pipe and no other's so (a process of this user's that goes
/// looking through another's descriptors in /proc can still find one; the
/// trace is no sandbox). A program that reports a call makes it at once; the
/// tracer's thread drains the pipe into the tree's `WriteTrace` a few
/// milliseconds at a time, so that a stream of writes wakes it seldom, and a
/// reader of the trace drains what is left first: a report is in the pipe
/// before its call goes on, so every change a program reported has been
/// noted by the time anyone reads the trace after seeing it on disk.
///
/// Bounded whatever is written into it: a record longer than a path is
/// dropped (the reading takes up again after its end), and once the trace
/// has ended what comes is read and dropped.
///
///   auto pipe = WriteReportPipe::open(reporter, cookie); // before the child starts
///   environment = pipe->environment(environment);        // the child's, with the reporter
///   plan.apart = pipe->writeEnd();                       // handed to the child …
///   pipe->closeWriteEnd();                               // … and closed here once it has started
///   trace->readReportsFrom(std::move(pipe));
class WriteReportPipe {
public:
    /// A fresh pipe; none where this system cannot make one, the spawn has no
    /// number to hand it at, or the write reporter cannot be preloaded (its
    /// path holds a space or a colon).
    static std::unique_ptr<WriteReportPipe> open(const std::filesystem::path& reporter, std::uint64_t cookie);
    ~WriteReportPipe();
    WriteReportPipe(const WriteReportPipe&) = delete;
    WriteReportPipe& operator=(const WriteReportPipe&) = delete;

    /// `entries` (NAME=value) with the reporter preloaded before whatever the
    /// environment preloads already, and the pipe and the cookie named.
    std::vector<std::string> environment(std::vector<std::string> entries) const;
    /// The end the tree's programs write into; -1 once closed here.
    int writeEnd() const { return writeEnd_; }
    /// Closes this process's copy of the write end, once the tree has its own
    /// (a spare one stays for `placeInCaller` until `close`).
    void closeWriteEnd();

    /// Places the write end in the process whose channel request `request`
    /// (a notification of the tree's filter, on `listener`) is, at the number
    /// the environment names, and answers the request with it; false when it
    /// could not (the pipe is closed, the caller has gone, or its descriptor
    /// limit is lower), and the request is still to be answered.
    bool placeInCaller(int listener, std::uint64_t request);

    /// Which road the tree's writes took: how many files its programs
    /// reported through the pipe (inside the trace's folder or not), how many writing
    /// calls were handed over to the tracer instead, and how often the pipe
    /// was placed in a program that had lost it.
    struct Tally {
        std::size_t reported = 0;
        std::size_t handedOver = 0;
        std::size_t placed = 0;
    };
    Tally tally() const;
    /// Counts a writing call the tracer answered.
    void countHandedOver();

    /// Notes in `trace` the reports in the pipe (as many as it holds when
    /// called), and returns whether there was any; reads nothing once the
    /// trace has ended.
    bool drainInto(WriteTrace& trace);
    /// Reads what the pipe holds and drops it (once the trace has ended:
    /// the reporters keep their road, and nobody notes what they report);
    /// returns whether there was any.
    bool discard();
    /// Waits until a report comes (true) or `stop`, a descriptor, becomes readable (false).
    bool waitForReports(int stop) const;
    /// Drains what is left into `trace` (unless it has ended), then closes
    /// the pipe: later reports fail, and their calls go to the tracer.
    void close(WriteTrace& trace);

private:
    WriteReportPipe(int readEnd, int writeEnd, int spareWriteEnd, int number, std::string environmentValue,
                    std::string reporter);

    std::string environmentValue_;
    std::string reporter_;
    int number_; // the write end's in the tree
    std::mutex mutex_;
    int readEnd_;
    int writeEnd_;
    int spareWriteEnd_;
    std::atomic<std::size_t> reported_{0};
    std::atomic<std::size_t> handedOver_{0};
    std::atomic<std::size_t> placed_{0};
    std::string unfinished_; // the start of a path whose end is still in the pipe
    bool skipping_ = false;  // the record being read is too long to be a path
};

} // namespace zoetra
