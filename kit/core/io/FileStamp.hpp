#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace zoetra {

/// What the file system says of a file or folder without reading it: which
/// one it is, its size and when it or its entry last changed. A write, a
/// replacement or a rename changes the stamp; two equal stamps taken apart
/// mean the file was left alone in between.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    /// The stamp of `path` (links followed); none when it cannot be read.
    static std::optional<FileStamp> of(const std::filesystem::path& path);
    /// Now, on the coarse clock the file system stamps files with.
    static std::int64_t now();
    /// Whether the file or its entry changed at or after `time` (from `now`):
    /// a file changed in the same tick of that clock counts as changed after.
    bool changedSince(std::int64_t time) const { return modifiedNanoseconds >= time || changedNanoseconds >= time; }

    auto operator<=>(const FileStamp&) const = default;
};

} // namespace zoetra
