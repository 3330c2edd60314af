#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The project folder as the history sees it, read for the git repositories in
// it (see kit/core/history/NestedRepositories.hpp). Every walk leaves out what
// the history leaves out (`historyExclusions`), follows no link and, as git
// does, goes on past a folder it cannot read.
namespace zoetra::nestedRepositories {

/// The folders below `root` that hold a `.git` (a folder or a file) of their
/// own, as work-tree paths ("assets/sub"); `root` itself is not one of them.
std::vector<std::string> foldersIn(const std::filesystem::path& root);

/// The files and links below the work-tree folders `folders` of `root`, as
/// work-tree paths, each once.
std::vector<std::string> filesIn(const std::filesystem::path& root, const std::vector<std::string>& folders);

/// Those of the work-tree folders `folders` of `root` that hold no file or link.
std::vector<std::string> withoutFiles(const std::filesystem::path& root, const std::vector<std::string>& folders);

} // namespace zoetra::nestedRepositories
