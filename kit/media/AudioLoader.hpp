#pragma once

#include "kit/media/PcmAudio.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace zoetra::AudioLoader {

/// Decodes the whole audio file at `file` into mono 32-bit float samples at
/// `sampleRate` Hz. Several channels are folded into one by averaging them (a
/// left channel of +x and a right channel of -x give silence); the rate is
/// converted with FFmpeg's resampler.
///
/// Only the local file is read: the path is never taken as a URL, and the file
/// cannot make the decoder open other locations.
///
/// Throws `AudioAnalysisError::notAudio` with FFmpeg's description of the
/// failure as detail when the file cannot be opened or read, and with the
/// detail "unsupported format" when it holds no audio stream that can be
/// decoded, and `unreadable` with the reason when its sample rate is below 1 kHz or above
/// 768 kHz or it is longer than 4 hours (see `ffmpeg::Failure`). A read error in the middle of the file ends the input quietly: the
/// samples decoded so far are returned. Safe to call on any thread.
std::vector<float> mono(const std::filesystem::path& file, int sampleRate);

/// The file as music to play: interleaved 16-bit stereo (left, right) at
/// `sampleRate` Hz, with FFmpeg's standard mix for other layouts, decoded by
/// its readers as they are read (`StereoDecoder`), so that only a block is
/// ever held. Its length is the one the file states, or, when it states none,
/// counted by decoding it once. Decodes the first block to check the audio, so
/// it fails like `mono`, and also when the stated length passes 4 hours. A
/// reader of a file that can no longer be read ends at once. Safe to call on
/// any thread; meant for a worker, since counting may decode the whole file.
std::shared_ptr<const PcmAudio> stereoStream(const std::filesystem::path& file, int sampleRate);

} // namespace zoetra::AudioLoader
