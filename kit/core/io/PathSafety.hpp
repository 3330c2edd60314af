#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zoetra {

/// True when a name taken from a document (a scene id, an asset name) can safely
/// become one component of a path: not empty, not "." or "..", and free of "/"
/// and NUL. Every path built from document content goes through this check.
bool isSafePathComponent(std::string_view name);

/// The file that `relative` (a "/"-separated path taken from a document, such
/// as "assets/audio/track.m4a") names inside the project folder `root`; none
/// when it could lead out of the project: when a component is not a safe path
/// component, or when the file's real place, links followed as far as the path
/// exists, is not inside the real place of `root` (a link in "assets" may
/// point anywhere).
std::optional<std::filesystem::path> fileInsideProject(const std::filesystem::path& root, std::string_view relative);

} // namespace zoetra
