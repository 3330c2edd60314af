#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which changed paths of a project folder reach the application: those the
// project's history takes (`historyExclusions`). The program's own output
// (".zoetra/"), git's stores (".git/"), installed packages ("node_modules/")
// and the Finder's ".DS_Store" files change all the time and never matter to
// the open project, so their paths are dropped, and the watcher does not even
// watch those folders.
namespace zoetra::projectchanges {

/// True when a project-relative path ("scenes/intro/Title.tsx") is dropped:
/// the history never takes the file there.
bool isIgnored(std::string_view relativePath);

/// True when nothing below this project-relative folder ("scenes/intro", no
/// trailing "/") could ever be delivered, so that watching it is wasted.
bool isIgnoredFolder(std::string_view relativeFolder);

/// The project-relative forms of the changed absolute paths that lie below
/// `root` (a folder path without a trailing "/") and are not ignored, in their
/// order; a path changed twice appears twice.
std::vector<std::string> deliveredPaths(std::string_view root, const std::vector<std::string>& changedPaths);

} // namespace zoetra::projectchanges
