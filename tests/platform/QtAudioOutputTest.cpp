#include "app/platform/PcmStream.hpp"
#include "app/platform/QtAudioOutput.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

std::shared_ptr<const PcmAudio> counting(std::size_t frames)
{
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames * 2; ++i)
        samples.push_back(static_cast<std::int16_t>(i));
    return PcmAudio::held(8000, std::move(samples));
}

TEST(PcmStream, readsFromTheStartFrameToTheEnd)
{
    PcmStream stream(counting(10), 7);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    EXPECT_EQ(stream.bytesAvailable(), 12);
    const QByteArray first = stream.read(4);
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(reinterpret_cast<const std::int16_t*>(first.data())[0], 14);
    EXPECT_EQ(reinterpret_cast<const std::int16_t*>(first.data())[1], 15);
    EXPECT_EQ(stream.read(100).size(), 8);
    EXPECT_EQ(stream.read(100).size(), 0);
    EXPECT_TRUE(stream.atEnd());

    PcmStream past(counting(10), 50);
    ASSERT_TRUE(past.open(QIODevice::ReadOnly));
    EXPECT_EQ(past.bytesAvailable(), 0);
}

TEST(QtAudioOutput, systemOutputsAlwaysGiveAPlayableOutput)
{
    // With a sound device this is the sink, without one (as on build machines) a null output.
    auto output = QtAudioOutput::systemOutputs()();
    ASSERT_TRUE(output);
    EXPECT_GT(output->sampleRate(), 0);
    output->start(counting(8000), 0);
    EXPECT_GE(output->playedSeconds(), 0);
    output->stop();
    EXPECT_EQ(output->playedSeconds(), 0);
}

} // namespace
} // namespace zoetra
