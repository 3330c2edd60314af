#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zoetra {

/// The work of the agent turns still running when a version is made, which
/// that version leaves to the turns' own versions, and the files it takes in
/// all the same: each change belongs to the version of whoever made it.
struct WorkInProgress {
    /// The scope keys of the running turns: the folders of the scene scopes
    /// ("scene:<id>") are left out.
    std::vector<std::string> scopes;
    /// Files elsewhere that the running turns wrote, relative to the project: left out.
    std::vector<std::string> files;
    /// Files of the version's own author, relative to the project: taken in,
    /// even inside a left-out folder (a person's edits in a scene an agent
    /// works on, an agent's file in another scene's folder).
    std::vector<std::string> takenIn;
    /// The version takes in `takenIn` and nothing else.
    bool onlyTakenIn = false;
    /// Files recorded with these bytes rather than as they are in the folder,
    /// by path relative to the project: each as its author left it, where
    /// another has changed it since.
    std::map<std::string, std::string> contents;
    /// The caller knows that a version holds every other change of the folder,
    /// so that a move through the history needs no "Edits" version first.
    bool folderRecorded = false;

    /// A version of `files` alone.
    static WorkInProgress only(std::vector<std::string> files)
    {
        WorkInProgress work;
        work.takenIn = std::move(files);
        work.onlyTakenIn = true;
        return work;
    }

    WorkInProgress() = default;
    WorkInProgress(std::vector<std::string> turnScopes) : scopes(std::move(turnScopes)) {}
    WorkInProgress(std::initializer_list<std::string> turnScopes) : scopes(turnScopes) {}

    friend bool operator==(const WorkInProgress&, const WorkInProgress&) = default;
};

} // namespace zoetra
