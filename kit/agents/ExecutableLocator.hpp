#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra::ExecutableLocator {

/// The user's home folder: HOME, else the password database's entry.
std::string homeFolder();

/// True for a regular file the user may execute.
bool isExecutableFile(const std::filesystem::path& path);

/// Folders searched after PATH, where the agents' installers put their programs.
const std::vector<std::string>& fallbackDirectories();

/// The first executable regular file called `name` along the environment's
/// PATH, then along the fallback folders ("~" at the start of a folder is the
/// user's home folder; a folder already searched is skipped). None when absent.
std::optional<std::filesystem::path> find(const std::string& name,
                                          const std::map<std::string, std::string>& environment);

} // namespace zoetra::ExecutableLocator
