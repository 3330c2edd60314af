#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// What bringing a path of the work tree back to a version does to its files:
/// the files to write (they differ from the version, or are missing) and the
/// files to remove (the version does not have them). Paths are relative to the
/// work tree.
///
/// Applied so that a reader of the project never finds a file missing that is
/// there before and after, nor half written: each new file is written beside
/// (under a staging folder on the same file system) and renamed over its place.
struct RestorePlan {
    std::vector<std::string> written;
    std::vector<std::string> removed;

    /// The plan from `git diff --raw -z --no-renames <version>` (version against work tree).
    static RestorePlan fromRawDiff(std::string_view raw);

    /// Removes the files to remove (and the folders they leave empty, up to
    /// `root`), then renames each file to write from `staging` (a folder inside
    /// `root`) over its place in `root`. Every folder is opened from `root`
    /// without following a link (`ProjectFolder`): while a folder on the way to
    /// any of the files is a link, nothing is changed. Throws `zoetra::Error`
    /// naming the file that could not be placed.
    void apply(const std::filesystem::path& root, const std::filesystem::path& staging) const;
};

} // namespace zoetra
