#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zoetra {

/// The files a traced process tree wrote, as absolute paths in the order its
/// processes went for them: opened for writing, created, truncated, renamed
/// (both names), linked or removed. A path is noted before the system call
/// that changes it goes on, so that a change on disk is never there before its
/// note. An attempt that then fails is noted too.
///
/// Filled by the tracer's thread (`writeTracing::follow`); read from any thread.
class WriteTrace {
public:
    /// Notes that a process of the tree went for the file at `path`.
    void note(std::string path);
    /// The paths noted from position `from` on, in order, and the position after them.
    std::pair<std::vector<std::string>, std::size_t> since(std::size_t from) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

} // namespace zoetra
