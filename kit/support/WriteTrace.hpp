#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zoetra {

class WriteReportPipe;

/// The files a traced process tree wrote inside one folder (a project), as
/// absolute paths, in the order its processes went for them: opened for
/// writing, created, truncated, renamed (both names), linked or removed. A
/// path is noted before the system call that changes it goes on, so that a
/// change on disk is never there before its note (but for a call a program
/// hides, see `writeTracing`). An attempt that then fails is noted too.
///
/// A file is noted once until its reader has read it (`since`); a write after
/// that notes it again, so that its reader learns of a rewrite of a file it has
/// already taken (a job left running that writes the same file over and over).
/// One reader reads the trace on from where it stopped: what it has read is let go.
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
    /// after them, once the reports in the pipe are noted too. What lies
    /// before `from` is let go: a later call from an earlier position gets
    /// only what is still kept.
    std::pair<std::vector<std::string>, std::size_t> since(std::size_t from);

    /// Every process of the tree has ended (told by its tracer).
    void noteTreeEnded() { treeEnded_.store(true, std::memory_order_release); }
    /// Whether every process of the tree had ended: a `since` called after
    /// this answers true returns the last files the tree wrote.
    bool hasTreeEnded() const { return treeEnded_.load(std::memory_order_acquire); }

private:
    bool isKept(const std::string& path) const;

    std::vector<std::string> folders_; // each with a trailing "/"
    mutable std::mutex mutex_;
    /// Each file noted, with the position of its latest note.
    std::unordered_map<std::string, std::size_t> files_;
    /// The notes from position `firstKept_` on, in order.
    std::deque<const std::string*> order_;
    std::size_t firstKept_ = 0;
    /// The position up to which the reader has been given the notes.
    std::size_t handedOut_ = 0;
    std::atomic<bool> ended_{false};
    std::atomic<bool> treeEnded_{false};
    std::unique_ptr<WriteReportPipe> reports_;
};

} // namespace zoetra
