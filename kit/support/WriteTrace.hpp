#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zoetra {

class WriteReportPipe;

/// The files a traced process tree wrote inside one folder (a project), as
/// absolute paths, each once, in the order its processes first went for
/// them: opened for writing, created, truncated, renamed (both names), linked
/// or removed. A path is noted before the system call that changes it goes
/// on, so that a change on disk is never there before its note (but for a
/// call a program hides, see `writeTracing`). An attempt that then fails is
/// noted too.
///
/// Bounded whatever the tree does: paths outside the folder, and those the
/// project's history never keeps (`projectchanges::isIgnored`), are not
/// kept; past `mostFiles` distinct files nothing more is kept (said once in
/// the log); and once whoever follows it has ended it (`end`: what the tree
/// writes is nobody's evidence any longer) its calls are only answered, not
/// noted, though a process left behind may write for ever.
///
/// Filled by the tracer's threads (`writeTracing::follow`): from the calls
/// they answer, and from the reports the tree's programs make themselves
/// (`WriteReportPipe`). Read from any thread, at a cost that grows with the
/// new files read and the few reports not yet drained, never with the number
/// of calls.
class WriteTrace {
public:
    /// The most distinct files a trace keeps.
    static constexpr std::size_t mostFiles = 10'000;

    /// Keeps the writes inside `folder`, named as given or with its links resolved.
    explicit WriteTrace(const std::filesystem::path& folder);
    ~WriteTrace();

    /// Takes the pipe the tree's programs report into (before its tracer follows it).
    void readReportsFrom(std::unique_ptr<WriteReportPipe> pipe);
    /// That pipe; null where the tree's programs report nothing.
    WriteReportPipe* reports() const { return reports_.get(); }

    /// Notes that a process of the tree went for the file at `path` (absolute, normalised).
    void note(std::string path);
    /// Nobody follows the tree's writes any longer: nothing is noted from here on.
    void end();
    /// False once the turn has ended or the trace is full: a call need not even be read.
    bool isNoting() const { return !ended_.load(std::memory_order_relaxed); }
    /// The files noted from position `from` on, in order, and the position
    /// after them, once the reports in the pipe are noted too.
    std::pair<std::vector<std::string>, std::size_t> since(std::size_t from);

private:
    bool isKept(const std::string& path) const;

    std::vector<std::string> folders_; // each with a trailing "/"
    mutable std::mutex mutex_;
    std::unordered_set<std::string> files_;
    std::vector<const std::string*> order_;
    std::atomic<bool> ended_{false};
    std::unique_ptr<WriteReportPipe> reports_;
};

} // namespace zoetra
