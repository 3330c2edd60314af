#pragma once

#include "kit/core/documents/AudioAnalysis.hpp"

#include <filesystem>
#include <optional>

// Reading and writing the project's `audio.json` for the music import and its edits.
namespace zoetra::MusicDocuments {

/// The project's `audio.json`; throws when it is missing, is not JSON or is not
/// an audio analysis document.
AudioAnalysis loadAudioAnalysis(const std::filesystem::path& root);

/// The project's `audio.json`, or nothing when it is missing or invalid.
std::optional<AudioAnalysis> readAudioAnalysis(const std::filesystem::path& root);

/// Writes `audio.json` as compact JSON with sorted keys and unescaped slashes,
/// atomically: a reader never sees a truncated document.
void writeAudioAnalysis(const AudioAnalysis& analysis, const std::filesystem::path& root);

} // namespace zoetra::MusicDocuments
