#pragma once

#include "kit/media/AudioOutput.hpp"

#include <QIODevice>

#include <memory>

namespace zoetra {

/// Reads music as raw bytes for Qt's audio sink, from a starting frame to the
/// end (then it reports no more data and the sink falls idle), decoding it as
/// the sink asks for it.
class PcmStream : public QIODevice {
    Q_OBJECT

public:
    PcmStream(std::shared_ptr<const PcmAudio> audio, std::size_t firstFrame, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PcmAudio::Reader reader_;
    /// Bytes from the reader's position to the end of the music.
    qint64 left_;
};

} // namespace zoetra
