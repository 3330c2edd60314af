#pragma once

#include "testing/FfmpegCommand.hpp"

#include <cmath>
#include <filesystem>
#include <vector>

namespace zoetra::test {

/// Writes an AAC music file of `seconds` that is silent for its first
/// `silentSeconds` and then a 440 Hz tone, so that where the tone starts in a
/// movie shows from which point of the music the movie's audio was taken.
inline bool writeToneAfterSilence(const std::filesystem::path& file, double silentSeconds, double seconds)
{
    return runFfmpeg({"-f", "lavfi", "-i",
                      QString("aevalsrc=if(gte(t\\,%1)\\,0.5*sin(2*PI*440*t)\\,0):s=44100:d=%2").arg(silentSeconds).arg(seconds),
                      "-c:a", "aac", "-b:a", "128k", QString::fromStdString(file.string())});
}

/// The loudness (root mean square) of `seconds` of `samples` (at `rate` Hz) from `start` seconds on.
inline double loudness(const std::vector<float>& samples, int rate, double start, double seconds)
{
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(seconds * rate);
    double sum = 0;
    for (std::size_t i = first; i < first + count && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

} // namespace zoetra::test
