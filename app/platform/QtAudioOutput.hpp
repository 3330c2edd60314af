#pragma once

#include "kit/media/AudioOutput.hpp"

#include <QAudioDevice>
#include <QAudioFormat>

#include <memory>

class QAudioSink;

namespace zoetra {

class PcmStream;

/// The system's sound output through Qt Multimedia's audio sink: 16-bit stereo
/// at the device's preferred rate; the time played is the sink's processed time.
class QtAudioOutput : public AudioOutput {
public:
    explicit QtAudioOutput(const QAudioDevice& device);
    ~QtAudioOutput() override;

    int sampleRate() const override { return format_.sampleRate(); }
    void start(std::shared_ptr<const PcmAudio> audio, std::size_t first) override;
    void stop() override;
    double playedSeconds() const override;

    /// Outputs for the music player: on the default sound device when the
    /// machine has one, else null outputs (the preview then runs silently).
    static AudioOutputFactory systemOutputs();

private:
    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<PcmStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace zoetra
