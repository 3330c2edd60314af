#pragma once

#include "kit/core/documents/AudioAnalysis.hpp"
#include "kit/core/documents/DocumentChange.hpp"

#include <filesystem>
#include <optional>
#include <string>

// Reading and writing the project's `audio.json` for the music import and its
// edits, and finding the music file it names.
namespace zoetra::MusicDocuments {

/// The project's `audio.json`; throws when it is missing, is not JSON or is not
/// an audio analysis document.
AudioAnalysis loadAudioAnalysis(const std::filesystem::path& root);

/// The project's `audio.json`, or nothing when it is missing or invalid.
std::optional<AudioAnalysis> readAudioAnalysis(const std::filesystem::path& root);

/// Writes `audio.json` as compact JSON with sorted keys and unescaped slashes,
/// atomically: a reader never sees a truncated document. Returns the change written.
DocumentChange writeAudioAnalysis(const AudioAnalysis& analysis, const std::filesystem::path& root);

/// The project file that `file` (the music file `audio.json` names, a path
/// relative to `root`) stands for. The name comes from a document, so it must
/// stay inside the project: every component a plain name, none "..", not
/// absolute, and no link on the way leading out (see `fileInsideProject`).
/// Throws `Error` ("The music file <file> is not inside the project") otherwise.
std::filesystem::path musicFile(const std::filesystem::path& root, const std::string& file);

} // namespace zoetra::MusicDocuments
