/*
 * Works out what the index needs for repositories nested in the project. parseIndexListing turns
 * git's listing into entries, repair compares them with the nested folders, and addPathspecs
 * builds the arguments that keep given folders out of an add. These functions only compute;
 * running git is left to the caller.
 */
#include "kit/core/history/NestedRepositories.hpp"

#include "kit/core/text/TextSplitting.hpp"

#include <algorithm>

namespace zoetra::nestedRepositories {
namespace {

bool isInside(const std::string& path, const std::string& folder)
{
    // The slash test keeps "lib2/a.txt" from counting as inside "lib".
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

} // namespace

std::vector<IndexEntry> parseIndexListing(std::string_view listing)
{
    std::vector<IndexEntry> entries;
    for (const std::string& record : nonEmptyPieces(listing, '\0')) {
        const auto space = record.find(' ');
        const auto tab = record.find('\t');
        // The mode ends at the first space and the path starts after the first tab, so further
        // spaces or tabs stay in the path.
        if (space == std::string::npos || tab == std::string::npos || tab < space || tab + 1 == record.size())
            continue;
        entries.push_back({record.substr(0, space), record.substr(tab + 1)});
    }
    return entries;
}

IndexRepair repair(const std::vector<std::string>& folders, const std::vector<IndexEntry>& entries)
{
    IndexRepair needed;
    for (const std::string& folder : folders) {
        const bool linked = std::any_of(entries.begin(), entries.end(), [&](const IndexEntry& entry) {
            return entry.path == folder && entry.mode == gitlinkMode;
        });
        const bool tracked = std::any_of(entries.begin(), entries.end(), [&](const IndexEntry& entry) {
            return isInside(entry.path, folder);
        });
        if (linked)
            needed.gitlinks.push_back(folder);
        // A gitlink goes into both lists, since dropping it leaves the index without that folder's
        // files. A folder with tracked files and no gitlink needs nothing, and one with neither is
        // only taken in.
        if (linked || !tracked)
            needed.folders.push_back(folder);
    }
    return needed;
}

std::vector<std::string> addPathspecs(const std::vector<std::string>& folders)
{
    // Each pathspec literal, so that no name is a pattern that could match another.
    std::vector<std::string> pathspecs{":(literal)."};
    for (const std::string& folder : folders)
        pathspecs.push_back(":(exclude,literal)" + folder);
    return pathspecs;
}

} // namespace zoetra::nestedRepositories
