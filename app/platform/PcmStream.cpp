#include "app/platform/PcmStream.hpp"

#include <algorithm>
#include <cstring>

namespace zoetra {
namespace {

constexpr qint64 bytesPerFrame = 2 * sizeof(std::int16_t);

qint64 totalBytes(const PcmAudio& audio)
{
    return static_cast<qint64>(audio.frames()) * bytesPerFrame;
}

} // namespace

PcmStream::PcmStream(std::shared_ptr<const PcmAudio> audio, std::size_t firstFrame, QObject* parent)
    : QIODevice(parent), audio_(std::move(audio)),
      position_(std::min(static_cast<qint64>(firstFrame) * bytesPerFrame, totalBytes(*audio_)))
{
}

qint64 PcmStream::bytesAvailable() const
{
    return totalBytes(*audio_) - position_ + QIODevice::bytesAvailable();
}

qint64 PcmStream::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min(maxSize, totalBytes(*audio_) - position_);
    std::memcpy(data, reinterpret_cast<const char*>(audio_->samples.data()) + position_, count);
    position_ += count;
    return count;
}

} // namespace zoetra
