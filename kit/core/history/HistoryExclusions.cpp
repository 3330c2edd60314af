/*
 * Applies one list of names in two ways: written out as git ignore patterns, and matched against
 * paths component by component. Both readings must agree on depth and on folder-only entries, or
 * git and the callers of these tests would differ about what the history takes.
 */
#include "kit/core/history/HistoryExclusions.hpp"

#include <algorithm>

namespace zoetra::historyExclusions {
namespace {

/// True when a component of `path` is left out; its last one is a folder when `lastIsFolder`.
bool leavesOutPath(std::string_view path, bool lastIsFolder)
{
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = path.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::size_t end = last ? path.size() : slash;
        // A component with another after it must be a folder. So ".git/config" is left out through
        // its first component, while a plain file at "src/.git" is not, as that entry names
        // folders only.
        if (leavesOut(path.substr(start, end - start), !last || lastIsFolder, start == 0))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string exclusionLines()
{
    std::string lines;
    for (const LeftOut& entry : list) {
        // In git's ignore syntax a leading slash ties the pattern to the top folder, and a
        // trailing one limits it to folders.
        if (entry.depth == Depth::top)
            lines += '/';
        lines += entry.name;
        lines += entry.folderOnly ? "/\n" : "\n";
    }
    return lines;
}

bool leavesOut(std::string_view name, bool isFolder, bool atTop)
{
    return std::any_of(list.begin(), list.end(), [&](const LeftOut& entry) {
        return entry.name == name && (isFolder || !entry.folderOnly) && (atTop || entry.depth == Depth::anywhere);
    });
}

bool leavesOutFile(std::string_view path) { return leavesOutPath(path, false); }

bool leavesOutFolder(std::string_view folder) { return leavesOutPath(folder, true); }

} // namespace zoetra::historyExclusions
