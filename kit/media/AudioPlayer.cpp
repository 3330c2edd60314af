#include "kit/media/AudioPlayer.hpp"

#include "kit/media/AudioLoader.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

std::shared_ptr<const PcmAudio> decoded(const std::filesystem::path& file, int sampleRate)
{
    auto audio = std::make_shared<PcmAudio>();
    audio->sampleRate = sampleRate;
    audio->samples = AudioLoader::stereoPcm(file, sampleRate);
    return audio;
}

} // namespace

AudioPlayer::AudioPlayer(const std::filesystem::path& file, std::unique_ptr<AudioOutput> output)
    : output_(std::move(output)), audio_(decoded(file, output_->sampleRate()))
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
    anchor_ = currentTime();
    playing_ = false;
    output_->stop();
}

std::size_t AudioPlayer::frameAt(double seconds) const
{
    return std::min(static_cast<std::size_t>(std::llround(seconds * audio_->sampleRate)), audio_->frames());
}

} // namespace zoetra
