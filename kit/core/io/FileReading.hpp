#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zoetra {

/// The largest project document (timeline.json, scene.json, audio.json...) that is read.
inline constexpr std::size_t maxDocumentBytes = std::size_t(64) << 20;

/// The whole content of the file at `path`, as bytes.
/// Throws `zoetra::Error` ("Couldn't read <path>: <reason>") when it is missing,
/// is a folder or cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

/// The whole content of the project document at `path`. Only a regular file
/// (a link is followed) of at most `maxDocumentBytes` is read: a pipe, a device
/// or a folder is never opened for reading, so a document can neither block the
/// program nor fill its memory. Throws `zoetra::Error` ("Couldn't read <path>:
/// <reason>") otherwise, and like `readWholeFile`.
std::string readDocumentFile(const std::filesystem::path& path);

} // namespace zoetra
