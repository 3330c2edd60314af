#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

/// The file `name` (relative to `projectRoot`, or absolute) relative to the
/// project once every link on the way to both is followed; none when it lies
/// outside the project or is the project folder itself.
std::optional<std::filesystem::path> pathInsideProject(const std::filesystem::path& projectRoot,
                                                       const std::string& name);

/// Where a file written at `name` (relative to `projectRoot`, or absolute)
/// would change what runs on this machine: the program's own folder `.zoetra`
/// (the history's git, the in-project command the agent runs), a `.git`
/// folder (hooks, configuration) or a package's commands (`node_modules/.bin`).
/// The place is the written file relative to the project once every link on
/// the way is followed ("…/.zoetra/bin/zoetra" gives ".zoetra/bin/zoetra");
/// none for any other file, inside the project or not.
std::optional<std::string> executedPlace(const std::filesystem::path& projectRoot, const std::string& name);

} // namespace zoetra
