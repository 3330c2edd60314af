#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra::projectPaths {

/// The scene a project-relative path lies in: "scenes/intro/Title.tsx" and
/// "scenes/intro/scene.json" name intro; "scenes/intro" and "scenes/notes.md"
/// name none (empty components are dropped).
std::optional<std::string> sceneNamed(std::string_view path);

/// `file` (absolute, or relative to `root`) as a path relative to the project
/// folder `root`, "/"-separated; none when it leads out of the folder or is the folder.
std::optional<std::string> relativeTo(const std::filesystem::path& root, const std::filesystem::path& file);

/// Whether the path's extension (after the last "." of its last component,
/// compared case-sensitively) is one a scene bundle is built from:
/// tsx, ts, jsx, js, css, svg, png, jpg.
bool isSource(std::string_view path);

/// Whether the application reads the file at this project-relative path: a
/// document (".json", art direction and scene documents included) or a source
/// (`isSource`). Changes of anything else (logs, notes, media) are never waited for.
bool isProjectInput(std::string_view path);

/// The folder of a new video in `base`: the name with every "/" made "-",
/// then, while something of that name exists, the name, a space and 2, 3, ….
std::filesystem::path newVideoFolder(const std::filesystem::path& base, std::string_view name);

/// `stem` followed by ".json" in `folder`, or by "-2.json", "-3.json", … when
/// taken: where an unreadable document's bytes are kept beside it.
std::filesystem::path freeFileName(const std::filesystem::path& folder, const std::string& stem);

} // namespace zoetra::projectPaths
