#include "app/platform/QtAudioOutput.hpp"

#include "app/platform/PcmStream.hpp"

#include <QAudioSink>
#include <QMediaDevices>

namespace zoetra {
namespace {

constexpr int fallbackRate = 48000;

QAudioFormat stereoFormat(const QAudioDevice& device)
{
    QAudioFormat format;
    const int preferred = device.preferredFormat().sampleRate();
    format.setSampleRate(preferred > 0 ? preferred : fallbackRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

QtAudioOutput::QtAudioOutput(const QAudioDevice& device) : device_(device), format_(stereoFormat(device)) {}

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

void QtAudioOutput::start(std::shared_ptr<const PcmAudio> audio, std::size_t first)
{
    stop();
    stream_ = std::make_unique<PcmStream>(std::move(audio), first);
    stream_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    sink_->start(stream_.get());
}

void QtAudioOutput::stop()
{
    if (sink_)
        sink_->stop();
    sink_.reset();
    stream_.reset();
}

double QtAudioOutput::playedSeconds() const
{
    return sink_ ? static_cast<double>(sink_->processedUSecs()) / 1e6 : 0;
}

AudioOutputFactory QtAudioOutput::systemOutputs()
{
    return []() -> std::unique_ptr<AudioOutput> {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return std::make_unique<NullAudioOutput>();
        return std::make_unique<QtAudioOutput>(device);
    };
}

} // namespace zoetra
