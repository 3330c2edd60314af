#pragma once

#include <filesystem>
#include <string>

// A file the user chose, copied into the open project under its own name:
// a picture for an image field, a font file, the art direction's logo.
namespace zoetra::projectFileImport {

/// What a copy does when the project already holds something of the chosen file's name.
enum class OnClash {
    keep,    ///< what is there stays, whatever it holds, and is the one named
    replace, ///< the chosen file takes its place; a folder in the way is refused
};

/// Copies `chosen` into `root`/`folder` (made with its parents when missing)
/// under its own file name and returns the project-relative path, `folder`
/// "/" name. The copy is written beside the destination and renamed into
/// place, so that a failed copy leaves whatever was there untouched; a file
/// chosen from that very place is not copied. Throws `Error` with the text to
/// show: the folder that cannot be made, the file that cannot be read or written.
std::string copyIn(const std::filesystem::path& chosen, const std::filesystem::path& root, const std::string& folder,
                   OnClash onClash);

} // namespace zoetra::projectFileImport
