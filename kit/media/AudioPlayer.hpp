#pragma once

#include "kit/media/AudioOutput.hpp"

#include <memory>

namespace zoetra {

/// Plays music through an `AudioOutput`: playing state, a current time in
/// seconds that can be read and set, play and pause. The output decodes the
/// music as it plays it. Used on the main thread only.
class AudioPlayer {
public:
    /// `audio` must be at the output's rate.
    AudioPlayer(std::shared_ptr<const PcmAudio> audio, std::unique_ptr<AudioOutput> output);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// True from `play` until `pause` or the end of the music.
    bool isPlaying() const;
    /// The playing position in seconds, 0 to `duration()`.
    double currentTime() const;
    /// Moves the playing position (limited to 0 … `duration()`); playing goes on from there.
    void setCurrentTime(double seconds);
    void play();
    void pause();
    double duration() const { return audio_->duration(); }

private:
    std::size_t frameAt(double seconds) const;

    std::unique_ptr<AudioOutput> output_;
    std::shared_ptr<const PcmAudio> audio_;
    bool playing_ = false;
    /// The position when playing last started, or where it stands while paused.
    double anchor_ = 0;
};

} // namespace zoetra
