#pragma once

#include "kit/media/FFmpegSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zoetra {

/// Decodes a music file into interleaved 16-bit stereo (left, right) at one
/// rate, block by block as it is read, from any frame on: only the samples of
/// the packet under way are held, whatever the length of the music. Other
/// layouts get FFmpeg's standard mix. Used by one thread at a time.
///
///     StereoDecoder decoder(file, 48000, 48000 * 60); // from the first minute on
///     std::array<std::int16_t, 2 * 1024> block;
///     while (const std::size_t frames = decoder.read(block.data(), 1024))
///         play(block.data(), frames);
class StereoDecoder {
public:
    /// Opens `file` and moves to frame `first` at `sampleRate` Hz (by seeking
    /// when the format allows it, else by decoding up to it on the first read).
    /// Throws `AudioAnalysisError::unreadable` when the file can't be opened,
    /// as `AudioLoader::mono` does.
    StereoDecoder(const std::filesystem::path& file, int sampleRate, std::size_t first = 0);

    /// Writes up to `frames` frames (two samples each) to `into` and returns how
    /// many it wrote: fewer only at the end of the music. A read error ends the
    /// music there. Throws `AudioAnalysisError::unreadable` for audio that can't
    /// be converted (a sample rate out of range, more than 4 hours).
    std::size_t read(std::int16_t* into, std::size_t frames);

    /// The music's length in seconds as the file states it, 0 when it states none.
    double statedDuration() const { return input_.statedDuration(); }

private:
    /// Decodes the next frame into `pending_`; false at the end of the music.
    bool decodeMore();
    /// Where the frame just decoded starts, from its time stamp; for the first frame after a seek.
    void placeAt(const AVFrame& frame);

    ffmpeg::AudioInput input_;
    ffmpeg::PacketPointer packet_;
    ffmpeg::FramePointer frame_;
    int sampleRate_;
    /// Converted samples not read yet, from `pending_[taken_]` on.
    std::vector<std::int16_t> pending_;
    std::size_t taken_ = 0;
    ffmpeg::InterleavedConverter<std::int16_t> converter_;
    /// The frame of the music that `pending_[taken_]` holds; frames before `first_` are dropped.
    std::size_t position_ = 0;
    std::size_t first_;
    bool sought_ = false;
    bool draining_ = false;
    bool finished_ = false;
};

} // namespace zoetra
