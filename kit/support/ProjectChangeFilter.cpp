/*
 * Cuts changed absolute paths down to project-relative ones and drops those the history's
 * exclusions leave out, keeping no rules of its own.
 */
#include "kit/support/ProjectChangeFilter.hpp"

#include "kit/core/history/HistoryExclusions.hpp"

namespace zoetra::projectchanges {

bool isIgnored(std::string_view relativePath)
{
    return historyExclusions::leavesOutFile(relativePath);
}

bool isIgnoredFolder(std::string_view relativeFolder)
{
    return historyExclusions::leavesOutFolder(relativeFolder);
}

std::vector<std::string> deliveredPaths(std::string_view root, const std::vector<std::string>& changedPaths)
{
    // With the slash, root "/a/film" matches neither "/a/film2/x" nor "/a/film" itself.
    const std::string prefix = std::string(root) + "/";
    std::vector<std::string> delivered;
    for (const std::string& path : changedPaths) {
        if (!path.starts_with(prefix))
            continue;
        std::string relative = path.substr(prefix.size());
        // Judged without the root, so folder names above the project cannot drop a file.
        if (!isIgnored(relative))
            delivered.push_back(std::move(relative));
    }
    return delivered;
}

} // namespace zoetra::projectchanges
