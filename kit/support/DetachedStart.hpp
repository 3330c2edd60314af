#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zoetra {

/// Starts `program` with `arguments` (an argument list, never a shell line)
/// and `environment`, as a process of its own that outlives this one: for
/// programs the user keeps working in, such as a code editor. Nothing waits
/// for it. Returns whether it started.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);

} // namespace zoetra
