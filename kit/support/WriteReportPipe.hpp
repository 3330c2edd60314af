#pragma once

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
/// of the resource bundle). It has no name: the tree inherits its write end at
/// the spawn's apart descriptor (`SpawnPlan::apart`), which their environment
/// names with the pipe's identity: a tree's programs are handed no other
/// tree's pipe (a process of this user's that goes looking through another's
/// descriptors in /proc can still find one; the trace is no sandbox). A
/// program that reports a call makes it at once; the tracer's thread drains
/// the pipe into the tree's `WriteTrace` a few milliseconds at a time, so that
/// a stream of writes wakes it seldom, and a reader of the trace drains what
/// is left first: a report is in the pipe before its call goes on, so every
/// change a program reported has been noted by the time anyone reads the
/// trace after seeing it on disk.
///
/// Bounded whatever is written into it: a record longer than a path is
/// dropped (the reading takes up again after its end), and nothing is read
/// once the trace has ended.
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
    /// Closes this process's copy of the write end, once the tree has its own.
    void closeWriteEnd();

    /// Notes in `trace` the reports in the pipe (as many as it holds when
    /// called), and returns whether there was any; reads nothing once the
    /// trace has ended.
    bool drainInto(WriteTrace& trace);
    /// Waits until a report comes (true) or `stop`, a descriptor, becomes readable (false).
    bool waitForReports(int stop) const;
    /// Drains what is left into `trace` (unless it has ended), then closes
    /// the pipe: later reports fail, and their calls go to the tracer.
    void close(WriteTrace& trace);

private:
    WriteReportPipe(int readEnd, int writeEnd, std::string environmentValue, std::string reporter);

    std::string environmentValue_;
    std::string reporter_;
    std::mutex mutex_;
    int readEnd_;
    int writeEnd_;
    std::string unfinished_; // the start of a path whose end is still in the pipe
    bool skipping_ = false;  // the record being read is too long to be a path
};

} // namespace zoetra
