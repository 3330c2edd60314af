#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zoetra {

/// Music ready to play: interleaved 16-bit stereo (left, right) at one rate,
/// of a known length. Its samples are not held: each reader decodes them as it
/// is read, so playing costs a block of memory whatever the music's length.
class PcmAudio {
public:
    /// Writes up to `frames` frames (two samples each) to `into` from where
    /// the reader stands and returns how many it wrote: fewer only at the end.
    /// Never throws: music that can no longer be read ends there.
    using Reader = std::function<std::size_t(std::int16_t* into, std::size_t frames)>;
    /// Makes a reader that starts at frame `first` (at most `frames()`).
    using Opener = std::function<Reader(std::size_t first)>;

    PcmAudio(int sampleRate, std::size_t frames, Opener open);

    /// Music whose samples are all at hand (tones, tests).
    static std::shared_ptr<const PcmAudio> held(int sampleRate, std::vector<std::int16_t> samples);

    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }
    double duration() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0; }
    /// A reader from frame `first` (limited to the length) on.
    Reader readFrom(std::size_t first) const;

private:
    int sampleRate_;
    std::size_t frames_;
    Opener open_;
};

} // namespace zoetra
