/*
 * Finds the folders below a project root that hold a ".git" entry, and tells which files such
 * folders contain. The three public functions share one recursive walk and differ only in the
 * visitor they pass: two visit everything, the third stops at the first file. Results are paths
 * relative to the root, and nothing is kept between calls.
 */
#include "kit/support/NestedRepositoryFiles.hpp"

#include "kit/core/history/HistoryExclusions.hpp"

#include <set>

namespace zoetra::nestedRepositories {
namespace fs = std::filesystem;
namespace {

/// Calls `visit` with every entry below `folder` (a folder of the project
/// `root`) the history sees, not descending into the folders it leaves out,
/// until `visit` returns false; returns false then. A folder that cannot be
/// read is passed over, as git does.
template <typename Visit>
bool walk(const fs::path& root, const fs::path& folder, Visit& visit)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code unknown;
        // is_directory follows links, so the second test makes a link to a folder count as a plain
        // entry: it is visited but never entered.
        const bool isFolder = entry->is_directory(unknown) && !entry->is_symlink(unknown);
        if (historyExclusions::leavesOut(name, isFolder, folder == root))
            continue;
        if (!visit(*entry, isFolder) || (isFolder && !walk(root, entry->path(), visit)))
            return false;
    }
    return true;
}

bool isFileOrLink(const fs::directory_entry& entry, bool isFolder)
{
    std::error_code ignored;
    return !isFolder && (entry.is_symlink(ignored) || entry.is_regular_file(ignored));
}

std::string workTreePath(const fs::path& root, const fs::path& path)
{
    return path.lexically_relative(root).generic_string();
}

} // namespace

std::vector<std::string> foldersIn(const fs::path& root)
{
    std::vector<std::string> folders;
    auto visit = [&](const fs::directory_entry& entry, bool isFolder) {
        std::error_code ignored;
        // symlink_status does not follow a link, so ".git" counts whether it is a folder, a file
        // or a dangling link.
        if (isFolder && fs::exists(fs::symlink_status(entry.path() / ".git", ignored)))
            folders.push_back(workTreePath(root, entry.path()));
        return true;
    };
    walk(root, root, visit);
    return folders;
}

std::vector<std::string> filesIn(const fs::path& root, const std::vector<std::string>& folders)
{
    // With "lib" and "lib/sub" both given, the files of "lib/sub" are walked twice; the set keeps
    // each once, in sorted order.
    std::set<std::string> files;
    auto visit = [&](const fs::directory_entry& entry, bool isFolder) {
        if (isFileOrLink(entry, isFolder) && entry.path().filename() != ".git")
            files.insert(workTreePath(root, entry.path()));
        return true;
    };
    for (const std::string& folder : folders)
        walk(root, root / folder, visit);
    return {files.begin(), files.end()};
}

std::vector<std::string> withoutFiles(const fs::path& root, const std::vector<std::string>& folders)
{
    std::vector<std::string> empty;
    for (const std::string& folder : folders) {
        bool holdsAFile = false;
        auto visit = [&](const fs::directory_entry& entry, bool isFolder) {
            // Overwritten at every entry, yet a true stays, since returning false then ends the
            // whole walk.
            holdsAFile = isFileOrLink(entry, isFolder) && entry.path().filename() != ".git";
            return !holdsAFile;
        };
        walk(root, root / folder, visit);
        // A folder that is missing or unreadable yields no visits, so it is listed here too.
        if (!holdsAFile)
            empty.push_back(folder);
    }
    return empty;
}

} // namespace zoetra::nestedRepositories
