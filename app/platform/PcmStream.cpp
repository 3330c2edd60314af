#include "app/platform/PcmStream.hpp"

#include <algorithm>

namespace zoetra {
namespace {

constexpr qint64 bytesPerFrame = 2 * sizeof(std::int16_t);

} // namespace

PcmStream::PcmStream(std::shared_ptr<const PcmAudio> audio, std::size_t firstFrame, QObject* parent)
    : QIODevice(parent), reader_(audio->readFrom(firstFrame)),
      left_(static_cast<qint64>(audio->frames() - std::min(firstFrame, audio->frames())) * bytesPerFrame)
{
}

qint64 PcmStream::bytesAvailable() const
{
    return left_ + QIODevice::bytesAvailable();
}

qint64 PcmStream::readData(char* data, qint64 maxSize)
{
    const auto frames = static_cast<std::size_t>(std::min(maxSize, left_) / bytesPerFrame);
    if (frames == 0)
        return 0;
    const std::size_t read = reader_(reinterpret_cast<std::int16_t*>(data), frames);
    // Music that ends before its stated length (or can no longer be read) ends here.
    left_ = read < frames ? 0 : left_ - static_cast<qint64>(read) * bytesPerFrame;
    return static_cast<qint64>(read) * bytesPerFrame;
}

} // namespace zoetra
