/*
 * Tracks the playing position as an anchor plus the seconds the output reports since its last
 * start, so a seek while playing restarts the output at the new anchor and a pause folds the
 * played time back into it.
 */
#include "kit/media/AudioPlayer.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {

AudioPlayer::AudioPlayer(std::shared_ptr<const PcmAudio> audio, std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), audio_(std::move(audio))
{
}

AudioPlayer::~AudioPlayer()
{
    if (playing_)
        output_->stop();
}

bool AudioPlayer::isPlaying() const
{
    return playing_ && currentTime() < duration();
}

double AudioPlayer::currentTime() const
{
    return playing_ ? std::min(anchor_ + output_->playedSeconds(), duration()) : anchor_;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    anchor_ = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, duration());
    if (playing_)
        output_->start(audio_, frameAt(anchor_));
}

void AudioPlayer::play()
{
    if (playing_)
        return;
    playing_ = true;
    output_->start(audio_, frameAt(anchor_));
}

void AudioPlayer::pause()
{
    if (!playing_)
        return;
    // Read before the flag is cleared and the output stopped, as the played seconds are lost after
    // either.
    anchor_ = currentTime();
    playing_ = false;
    output_->stop();
}

std::size_t AudioPlayer::frameAt(double seconds) const
{
    return std::min(static_cast<std::size_t>(std::llround(seconds * audio_->sampleRate())), audio_->frames());
}

} // namespace zoetra
