#pragma once

#include <filesystem>
#include <string>

namespace zoetra::AacConverter {

/// Converts the audio of `source` to AAC in an MPEG-4 audio container (.m4a)
/// and returns the file's bytes, so that the caller can write them atomically.
/// Keeps the source's sample rate when AAC supports it (else 44,100 Hz); mono
/// stays mono, everything else becomes stereo; 96 kbit/s per channel.
///
/// Throws `AudioAnalysisError::notAudio("can't convert <file name>")` when the
/// source holds no audio that can be decoded (`unreadable` when it cannot be
/// opened), and `notAudio` with FFmpeg's description when decoding or encoding
/// fails on the way. Safe on any thread.
std::string toM4a(const std::filesystem::path& source);

} // namespace zoetra::AacConverter
