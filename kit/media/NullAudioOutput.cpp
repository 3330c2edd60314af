/*
 * Plays no sound but tells how much would have been heard, from the clock read in start() and the
 * length of audio left.
 */
#include "kit/media/AudioOutput.hpp"

#include <algorithm>
#include <chrono>

namespace zoetra {

double NullAudioOutput::steadyClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

NullAudioOutput::NullAudioOutput(Clock clock, int sampleRate) : clock_(std::move(clock)), sampleRate_(sampleRate) {}

void NullAudioOutput::start(std::shared_ptr<const PcmAudio> audio, std::size_t first)
{
    playing_ = true;
    startedAt_ = clock_();
    const std::size_t frames = audio ? audio->frames() : 0;
    // Limiting `first` keeps the unsigned subtraction from wrapping; 48000 frames at 48000 Hz from
    // frame 12000 on last 0.75 s.
    length_ = audio && audio->sampleRate() > 0
        ? static_cast<double>(frames - std::min(first, frames)) / audio->sampleRate()
        : 0;
}

void NullAudioOutput::stop()
{
    playing_ = false;
}

double NullAudioOutput::playedSeconds() const
{
    return playing_ ? std::clamp(clock_() - startedAt_, 0.0, length_) : 0;
}

} // namespace zoetra
