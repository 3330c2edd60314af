#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The picture files that inspector fields name: "assets/logo.png", relative
// to the project folder. A path read from a document is trusted only when
// it stays inside the project.
namespace zoetra::projectAssets {

/// The file that a project-relative path names inside `root`, or none for an
/// empty path, one with an unsafe component ("", ".", "..", a leading "/") or
/// one through a link that leads out of the project (see `fileInsideProject`).
std::optional<std::filesystem::path> file(const std::filesystem::path& root, std::string_view relative);

} // namespace zoetra::projectAssets
