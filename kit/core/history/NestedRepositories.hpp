#pragma once

#include <string>
#include <string_view>
#include <vector>

// A git repository inside the project folder (one an agent made, or a copy of
// someone's) is content of the project like any other folder. git itself would
// take it in as a link to that repository's commit ("gitlink"), version none
// of its files, and from then on ask it on every `git add` whether it changed,
// by running git inside it under that repository's own configuration. The
// history therefore puts the files of such a folder into its index itself,
// before git first meets the folder: a folder git already tracks files in is
// one it walks like any other.
namespace zoetra::nestedRepositories {

/// The mode of an index entry that links to another repository's commit (a gitlink).
inline constexpr std::string_view gitlinkMode = "160000";

/// One entry of `git ls-files --stage -z`: its mode ("100644", "160000" for a gitlink …) and path.
struct IndexEntry {
    std::string mode;
    std::string path;
    bool operator==(const IndexEntry&) const = default;
};

/// The entries of a `git ls-files --stage -z` listing, in its order; entries that do not parse are left out.
std::vector<IndexEntry> parseIndexListing(std::string_view listing);

/// What the index needs before git walks the folder.
struct IndexRepair {
    /// Gitlinks to drop from the index.
    std::vector<std::string> gitlinks;
    /// Nested repositories whose files the index must take in: those of the
    /// dropped gitlinks and those of which it tracks no file yet.
    std::vector<std::string> folders;
    bool operator==(const IndexRepair&) const = default;
};

/// The repair for the nested repositories `folders` (work-tree paths) given the
/// index `entries` under them.
IndexRepair repair(const std::vector<std::string>& folders, const std::vector<IndexEntry>& entries);

/// The pathspecs (in git's pathspec magic) under which `git add --all` takes
/// the whole work tree but exactly the work-tree folders `folders`, whatever
/// their names: repositories holding no file, which `git add` would otherwise
/// take for repositories with nothing checked out and refuse, failing every
/// version.
std::vector<std::string> addPathspecs(const std::vector<std::string>& folders);

} // namespace zoetra::nestedRepositories
