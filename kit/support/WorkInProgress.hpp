#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zoetra {

/// The work of the agent turns still running when a version is made, which
/// that version leaves to the turns' own versions, and the files a person
/// edited meanwhile, which it takes in all the same: each change belongs to
/// the version of whoever made it.
struct WorkInProgress {
    /// The scope keys of the running turns: the folders of the scene scopes
    /// ("scene:<id>") are left out.
    std::vector<std::string> scopes;
    /// Files elsewhere that the running turns wrote, relative to the project: left out.
    std::vector<std::string> files;
    /// Files a person edited, relative to the project: taken in, even inside a left-out folder.
    std::vector<std::string> personal;
    /// The caller knows that a version holds every other change of the folder,
    /// so that a move through the history needs no "Edits" version first.
    bool folderRecorded = false;

    WorkInProgress() = default;
    WorkInProgress(std::vector<std::string> turnScopes) : scopes(std::move(turnScopes)) {}
    WorkInProgress(std::initializer_list<std::string> turnScopes) : scopes(turnScopes) {}

    friend bool operator==(const WorkInProgress&, const WorkInProgress&) = default;
};

} // namespace zoetra
