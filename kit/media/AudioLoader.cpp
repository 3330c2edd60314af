#include "kit/media/AudioLoader.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/media/FFmpegSupport.hpp"
#include "kit/media/StereoDecoder.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::AudioLoader {
namespace {

std::vector<float> decodeMono(const std::filesystem::path& file, int sampleRate)
{
    try {
        ffmpeg::AudioInput input = ffmpeg::openAudio(file);
        std::vector<float> samples;
        // Room for the length the file states, which it may overstate.
        const double stated = input.statedDuration();
        const double seconds = std::isfinite(stated) ? std::min(stated, ffmpeg::maxAudioHours * 3600.0) : 0;
        samples.reserve(static_cast<std::size_t>(seconds * sampleRate) + 1024);
        ffmpeg::InterleavedConverter<float> converter(1, sampleRate, samples);
        ffmpeg::decodeFrames(input, [&](const AVFrame& frame) { converter.convert(frame); });
        converter.finish();
        return samples;
    } catch (const ffmpeg::Failure& failure) {
        throw failure.audioError("unsupported format");
    }
}

/// A reader of `file` from frame `first` on; one that gives nothing when the
/// file can no longer be read.
PcmAudio::Reader reader(const std::filesystem::path& file, int sampleRate, std::size_t first)
{
    std::shared_ptr<StereoDecoder> decoder;
    try {
        decoder = std::make_shared<StereoDecoder>(file, sampleRate, first);
    } catch (const std::exception&) {
        return [](std::int16_t*, std::size_t) -> std::size_t { return 0; };
    }
    return [decoder](std::int16_t* into, std::size_t frames) -> std::size_t {
        try {
            return decoder->read(into, frames);
        } catch (const std::exception&) {
            return 0;
        }
    };
}

} // namespace

std::vector<float> mono(const std::filesystem::path& file, int sampleRate)
{
    return decodeMono(file, sampleRate);
}

std::shared_ptr<const PcmAudio> stereoStream(const std::filesystem::path& file, int sampleRate)
{
    constexpr std::size_t blockFrames = 4096;
    std::vector<std::int16_t> block(2 * blockFrames);
    StereoDecoder decoder(file, sampleRate);
    std::size_t frames = decoder.read(block.data(), blockFrames);
    const double stated = decoder.statedDuration();
    if (stated > ffmpeg::maxAudioHours * 3600.0)
        throw AudioAnalysisError::unreadable("it is longer than " + std::to_string(ffmpeg::maxAudioHours) + " hours");
    if (stated > 0) {
        frames = static_cast<std::size_t>(std::llround(stated * sampleRate));
    } else {
        while (const std::size_t more = decoder.read(block.data(), blockFrames))
            frames += more;
    }
    return std::make_shared<const PcmAudio>(sampleRate, frames, [file, sampleRate](std::size_t first) {
        return reader(file, sampleRate, first);
    });
}

} // namespace zoetra::AudioLoader
