#pragma once

#include <filesystem>
#include <string>

namespace zoetra {

/// The whole content of the file at `path`, as bytes.
/// Throws `zoetra::Error` ("Couldn't read <path>: <reason>") when it is missing,
/// is a folder or cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

} // namespace zoetra
