#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// What bringing a path of the work tree back to a version does to its files:
/// the files to write (they differ from the version, or are missing) and the
/// files to remove (the version does not have them). Paths are relative to the
/// work tree. What the history never takes (`historyExclusions`: the
/// application's own files, installed packages) is neither written nor
/// removed, and a folder the version holds as a link to another repository's
/// commit (a gitlink; the history versions a nested repository as its files)
/// stays as it is, with all it holds.
///
/// Applied whole or not at all: every file is known to have its place before
/// the first one moves, and a step that fails all the same takes back those
/// before it. A reader of the project never finds a file missing
/// that is there before and after, nor half written: each new file is written
/// beside (under a staging folder on the same file system) and renamed over its
/// place.
struct RestorePlan {
    std::vector<std::string> written;
    std::vector<std::string> removed;
    /// The gitlink folders of the version, each kept as it is.
    std::vector<std::string> kept;

    /// The plan from `git diff --raw -z --no-renames <version>` (version against work tree).
    static RestorePlan fromRawDiff(std::string_view raw);

    /// Throws `zoetra::Error`, naming the first path that has no place in
    /// `root` as it is now and why, when the plan cannot be applied whole: a
    /// folder on the way to a path is a link, or a file that no removal takes;
    /// a folder stands where a file goes and the removals would not empty it;
    /// or a path to remove is a folder, or is no longer there.
    void check(const std::filesystem::path& root) const;

    /// Once `check` passes, removes the files to remove (and the folders they
    /// leave empty, up to `root`), then puts each file to write from
    /// `staging` (a folder inside `root`) in its place in `root`. Every
    /// folder is opened from `root` without following a link (`ProjectFolder`).
    /// Each file removed or replaced is kept aside (beside `staging`) until
    /// the last file is in place; when a step fails, every step before it is
    /// taken back, and the `zoetra::Error` names the file that could not be
    /// placed and ends "; nothing was changed" (or names the files that could
    /// not be put back either).
    void apply(const std::filesystem::path& root, const std::filesystem::path& staging) const;
};

} // namespace zoetra
