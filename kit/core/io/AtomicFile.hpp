#pragma once

#include <filesystem>
#include <string_view>

namespace zoetra {

/// Writes `bytes` to `path` so that readers see either the old file or the whole
/// new one: a temporary file in the same folder, flushed to disk, then renamed
/// over the destination. An existing file's permissions are kept.
/// Throws `zoetra::Error` ("Couldn't write <path>: <reason>") on failure, leaving
/// the destination untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace zoetra
