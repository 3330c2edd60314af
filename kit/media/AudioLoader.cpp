#include "kit/media/AudioLoader.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/media/FFmpegSupport.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::AudioLoader {
namespace {

template <class Sample>
std::vector<Sample> decode(const std::filesystem::path& file, int channels, int sampleRate)
{
    try {
        ffmpeg::AudioInput input = ffmpeg::openAudio(file);
        std::vector<Sample> samples;
        // Room for the length the file states, which it may overstate.
        const double stated = input.statedDuration();
        const double seconds = std::isfinite(stated) ? std::min(stated, ffmpeg::maxAudioHours * 3600.0) : 0;
        samples.reserve((static_cast<std::size_t>(seconds * sampleRate) + 1024) * channels);
        ffmpeg::InterleavedConverter<Sample> converter(channels, sampleRate, samples);
        ffmpeg::decodeFrames(input, [&](const AVFrame& frame) { converter.convert(frame); });
        converter.finish();
        return samples;
    } catch (const ffmpeg::Failure& failure) {
        throw AudioAnalysisError::unreadable(failure.description("unsupported format"));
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
