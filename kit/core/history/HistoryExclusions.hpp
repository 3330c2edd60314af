#pragma once

#include <array>
#include <string>
#include <string_view>

// What the project's history never takes, in one list: the application's own
// folder (the history's repository among it), installed packages, the
// Finder's metadata files and the store of any git repository. The history's
// exclusion file is written from it, and the walk for nested repositories, the
// folder watcher and the evidence of who wrote a file, what a version stages
// and what a restore writes all leave out what it names.
namespace zoetra::historyExclusions {

/// Where in the project a left-out name counts.
enum class Depth { top, anywhere };

/// A name the history leaves out: a folder (with all it holds), or any entry of that name.
struct LeftOut {
    std::string_view name;
    bool folderOnly;
    Depth depth;
};

/// Its exclusion file is also how the history knows a repository as its own
/// (every project's holds these lines), so an existing project's history no
/// longer counts as the history's once the list changes.
inline constexpr std::array<LeftOut, 4> list{{
    {".zoetra", true, Depth::anywhere},
    {"node_modules", true, Depth::anywhere},
    {".DS_Store", false, Depth::anywhere},
    {".git", true, Depth::anywhere},
}};

/// The history's exclusion file: one line of git's ignore syntax for each
/// name of the list, in its order.
std::string exclusionLines();

/// True when the entry called `name` is left out: a folder when `isFolder`,
/// found at the top of the project when `atTop`.
bool leavesOut(std::string_view name, bool isFolder, bool atTop);

/// True when the history never takes the file (or link) at the work-tree path
/// `path` ("/"-separated, relative to the project): it, or a folder on its
/// way, is left out.
bool leavesOutFile(std::string_view path);

/// True when the history takes nothing below the work-tree folder `folder`.
bool leavesOutFolder(std::string_view folder);

} // namespace zoetra::historyExclusions
