#pragma once

#include "kit/media/PcmAudio.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zoetra {

/// Where music is heard: the system's sound output, or nothing (tests, machines
/// without sound). An output plays one stretch of audio at a time and is the
/// clock of what it plays. Used on the main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// The rate at which the audio must be decoded for this output.
    virtual int sampleRate() const = 0;
    /// Plays `audio` from frame `first` on, replacing whatever was playing.
    virtual void start(std::shared_ptr<const PcmAudio> audio, std::size_t first) = 0;
    /// Stops playing.
    virtual void stop() = 0;
    /// Seconds of audio played since the last `start`; 0 when stopped.
    virtual double playedSeconds() const = 0;
};

/// Makes one output for each loaded file.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

/// An output that makes no sound but keeps time like one: what it plays
/// advances with its clock until the audio ends.
class NullAudioOutput : public AudioOutput {
public:
    /// Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    /// The steady clock of the system.
    static double steadyClock();

    explicit NullAudioOutput(Clock clock = &NullAudioOutput::steadyClock, int sampleRate = 44100);

    int sampleRate() const override { return sampleRate_; }
    void start(std::shared_ptr<const PcmAudio> audio, std::size_t first) override;
    void stop() override;
    double playedSeconds() const override;

private:
    Clock clock_;
    int sampleRate_;
    bool playing_ = false;
    double startedAt_ = 0;
    double length_ = 0;
};

} // namespace zoetra
