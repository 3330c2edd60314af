#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

/// The largest project document (timeline.json, scene.json, audio.json...) that is read.
inline constexpr std::size_t maxDocumentBytes = std::size_t(64) << 20;

/// The whole content of the regular file at `path` (a link is followed), as
/// bytes. A pipe, a device or a folder is never read (see `RegularFile`).
/// Throws `zoetra::Error` ("Couldn't read <path>: <reason>") when it is missing,
/// is no regular file or cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

/// The whole content of the project document at `path`: like `readWholeFile`,
/// of at most `maxDocumentBytes`, so that a document can neither block the
/// program nor fill its memory. Throws `zoetra::Error` ("Couldn't read <path>:
/// <reason>") otherwise.
std::string readDocumentFile(const std::filesystem::path& path);

/// Like `readDocumentFile`, but none when nothing is at `path` (not even a
/// link). Anything else that is there and cannot be read throws.
std::optional<std::string> readDocumentFileIfPresent(const std::filesystem::path& path);

} // namespace zoetra
