#pragma once

#include "kit/support/WorkInProgress.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace zoetra {

/// The files a version names, checked against the folder just before it is
/// recorded, so that one file the history cannot hold fails alone: the version
/// records the rest, and the error line names that file.
///
/// Set aside:
///  - a name the history cannot hold (a control character, such as a new
///    line, or a component that is not a plain name);
///  - a file inside a linked folder of the project (git keeps the link, never
///    what lies behind it);
///  - a folder, silently: who wrote what it holds is told file by file.
/// The folders on the way to each file are looked at once per check.
class VersionFileCheck {
public:
    struct Refusal {
        std::string file;
        /// Why, as the error line says it.
        std::string reason;
        friend bool operator==(const Refusal&, const Refusal&) = default;
    };

    /// Why the history cannot hold a file of that name.
    static constexpr const char* unusableName = "a name the history can't hold";
    /// Why the history cannot hold a file inside a linked folder.
    static constexpr const char* insideALink = "inside a linked folder";
    /// The error line's text before the refused files, after the history's prefix.
    static constexpr const char* leftOut = "left out of the version: ";

    /// Takes out of `work` (its files taken in, left out and given with their
    /// bytes, relative to the project at `root`) what the history cannot hold
    /// or what is a folder; returns the refused files, each once, in order.
    static std::vector<Refusal> setAside(const std::filesystem::path& root, WorkInProgress& work);
    /// The error line's text for `refused`: each file, its control characters
    /// written as escapes, with its reason.
    static std::string message(const std::vector<Refusal>& refused);
};

} // namespace zoetra
