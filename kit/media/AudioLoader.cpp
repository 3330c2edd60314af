#include "kit/media/AudioLoader.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/media/FFmpegSupport.hpp"

namespace zoetra::AudioLoader {
namespace {

template <class Sample>
std::vector<Sample> decode(const std::filesystem::path& file, int channels, int sampleRate)
{
    try {
        ffmpeg::AudioInput input = ffmpeg::openAudio(file);
        std::vector<Sample> samples;
        samples.reserve((static_cast<std::size_t>(input.statedDuration() * sampleRate) + 1024) * channels);
        ffmpeg::InterleavedConverter<Sample> converter(channels, sampleRate, samples);
        ffmpeg::decodeFrames(input, [&](const AVFrame& frame) { converter.convert(frame); });
        converter.finish();
        return samples;
    } catch (const ffmpeg::Failure& failure) {
        throw AudioAnalysisError::unreadable(failure.code ? ffmpeg::errorText(failure.code) : "unsupported format");
    }
}

} // namespace

std::vector<float> mono(const std::filesystem::path& file, int sampleRate)
{
    return decode<float>(file, 1, sampleRate);
}

std::vector<std::int16_t> stereoPcm(const std::filesystem::path& file, int sampleRate)
{
    return decode<std::int16_t>(file, 2, sampleRate);
}

} // namespace zoetra::AudioLoader
