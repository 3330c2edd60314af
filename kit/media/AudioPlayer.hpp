#pragma once

#include "kit/media/AudioOutput.hpp"

#include <filesystem>
#include <memory>

namespace zoetra {

/// Plays one music file through an `AudioOutput`: playing state, a current
/// time in seconds that can be read and set, play and pause. The whole file is
/// decoded when the player is made, so the first `play` starts at once. Used on
/// the main thread only.
class AudioPlayer {
public:
    /// Decodes `file` at the output's rate. Throws `AudioAnalysisError` when the
    /// file can't be read.
    AudioPlayer(const std::filesystem::path& file, std::unique_ptr<AudioOutput> output);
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
