#include "kit/support/NestedRepositoryFiles.hpp"

#include <set>

namespace zoetra::nestedRepositories {
namespace fs = std::filesystem;
namespace {

bool isLeftOutFolder(const fs::path& name)
{
    return name == ".git" || name == ".zoetra" || name == "node_modules";
}

/// Calls `visit` with every entry below `folder` the history sees, not
/// descending into the folders it leaves out, until `visit` returns false.
template <typename Visit>
void walk(const fs::path& folder, Visit visit)
{
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, error), end;
    for (; !error && entry != end; entry.increment(error)) {
        const fs::path name = entry->path().filename();
        const bool isFolder = entry->is_directory(error) && !entry->is_symlink(error);
        if (isFolder && isLeftOutFolder(name)) {
            entry.disable_recursion_pending();
            continue;
        }
        if (name != ".DS_Store" && !visit(*entry, isFolder))
            return;
    }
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
    walk(root, [&](const fs::directory_entry& entry, bool isFolder) {
        std::error_code ignored;
        if (isFolder && fs::exists(fs::symlink_status(entry.path() / ".git", ignored)))
            folders.push_back(workTreePath(root, entry.path()));
        return true;
    });
    return folders;
}

std::vector<std::string> filesIn(const fs::path& root, const std::vector<std::string>& folders)
{
    std::set<std::string> files;
    for (const std::string& folder : folders) {
        walk(root / folder, [&](const fs::directory_entry& entry, bool isFolder) {
            if (isFileOrLink(entry, isFolder) && entry.path().filename() != ".git")
                files.insert(workTreePath(root, entry.path()));
            return true;
        });
    }
    return {files.begin(), files.end()};
}

std::vector<std::string> withoutFiles(const fs::path& root, const std::vector<std::string>& folders)
{
    std::vector<std::string> empty;
    for (const std::string& folder : folders) {
        bool holdsAFile = false;
        walk(root / folder, [&](const fs::directory_entry& entry, bool isFolder) {
            holdsAFile = isFileOrLink(entry, isFolder) && entry.path().filename() != ".git";
            return !holdsAFile;
        });
        if (!holdsAFile)
            empty.push_back(folder);
    }
    return empty;
}

} // namespace zoetra::nestedRepositories
