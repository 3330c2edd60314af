#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zoetra {

class WriteTrace;

/// The pipe the programs of a traced process tree report their writes into,
/// through the write reporter preloaded into them (lib/libwrite-reporter.so of
/// the resource bundle): a named pipe in a folder of this user's alone in the
/// temporary folder, which their environment names. A program that reports a call makes it at once;
/// the tracer's thread drains the pipe into the tree's `WriteTrace` a few
/// milliseconds at a time, so that a stream of writes wakes it seldom, and a
/// reader of the trace drains what is left first: a report is in the pipe
/// before its call goes on, so every change on disk has been noted by the time
/// anyone reads the trace after seeing it.
///
///   auto pipe = WriteReportPipe::open();          // before the child starts
///   environment = pipe->environment(environment); // the child's, with the reporter
///   trace->readReportsFrom(std::move(pipe));      // once it has started
class WriteReportPipe {
public:
    /// A fresh pipe; none where this system cannot make one or the write
    /// reporter cannot be preloaded (its path holds a space or a colon).
    static std::unique_ptr<WriteReportPipe> open(const std::filesystem::path& reporter, std::uint64_t cookie);
    ~WriteReportPipe();
    WriteReportPipe(const WriteReportPipe&) = delete;
    WriteReportPipe& operator=(const WriteReportPipe&) = delete;

    /// `entries` (NAME=value) with the reporter preloaded before whatever the
    /// environment preloads already, and the pipe and the cookie named.
    std::vector<std::string> environment(std::vector<std::string> entries) const;

    /// Notes in `trace` every report in the pipe, and returns whether there was any.
    bool drainInto(WriteTrace& trace);
    /// Waits until a report comes (true) or `stop`, a descriptor, becomes readable (false).
    bool waitForReports(int stop) const;
    /// Drains what is left into `trace`, then removes the pipe: its tree has ended.
    void close(WriteTrace& trace);

private:
    WriteReportPipe(std::filesystem::path folder, int pipe, std::string environmentValue, std::string reporter);
    /// Closes the pipe and removes its folder, once.
    void release();

    std::filesystem::path folder_;
    std::string environmentValue_;
    std::string reporter_;
    std::mutex mutex_;
    int pipe_;
    std::string unfinished_; // the start of a path whose end is still in the pipe
};

} // namespace zoetra
