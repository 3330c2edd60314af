#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The picture files that inspector fields name: "assets/logo.png", relative
// to the project folder. A path read from a document is trusted only when
// it stays inside the project; a picked file is copied into the
// project's assets folder under its own name and never over another file.
namespace zoetra::projectAssets {

/// The file that a project-relative path names inside `root`, or none for an
/// empty path, one with an unsafe component ("", ".", "..", a leading "/") or
/// one through a link that leads out of the project (see `fileInsideProject`).
std::optional<std::filesystem::path> file(const std::filesystem::path& root, std::string_view relative);

/// Copies `chosen` into `root`/`folder` (created when missing) under its own
/// file name, unless a file of that name is there already, which is kept
/// whatever it holds. Returns the project-relative path, `folder` "/" name.
/// Throws when the folder cannot be made or the copy fails.
std::string copyIn(const std::filesystem::path& chosen, const std::filesystem::path& root, const std::string& folder);

} // namespace zoetra::projectAssets
