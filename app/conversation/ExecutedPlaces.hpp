#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

/// `path` with its deepest existing part resolved through every link and the
/// rest (not there yet) appended; none when that part is a link that leads
/// nowhere, through which a write would create a file wherever it points.
std::optional<std::filesystem::path> resolvedThroughLinks(const std::filesystem::path& path);

/// Where a file written at `name` (relative to `projectRoot`, or absolute)
/// would change what runs on this machine: the program's own folder `.zoetra`
/// (the history's git, the in-project command the agent runs), a `.git`
/// folder (hooks, configuration) or a package's commands (`node_modules/.bin`).
/// The place is the written file relative to the project once every link on
/// the way is followed ("…/.zoetra/bin/zoetra" gives ".zoetra/bin/zoetra");
/// none for any other file, inside the project or not.
std::optional<std::string> executedPlace(const std::filesystem::path& projectRoot, const std::string& name);

} // namespace zoetra
