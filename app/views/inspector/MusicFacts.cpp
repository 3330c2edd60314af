/*
 * Turns a music analysis, whose members may be absent, into the track name, summary line and start
 * values that the music fields show.
 */
#include "app/views/inspector/MusicFacts.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <filesystem>

namespace zoetra::musicFacts {

std::string trackName(const AudioAnalysis& music)
{
    return std::filesystem::path(music.file.value_or("")).stem().string();
}

std::string summary(const AudioAnalysis& music)
{
    const auto phrases = static_cast<long long>(music.phrases ? music.phrases->size() : 0);
    return numbers::fixed(music.bpm.value_or(0), 1) + " BPM \u00B7 " + numbers::counted(phrases, "phrase", "phrases") + " \u00B7 " +
           numbers::fixed(music.duration.value_or(0), 0) + "s";
}

// A song of 95 s gives 94; one of 0.5 s gives 0 instead of -0.5.
double latestStart(const AudioAnalysis& music) { return std::max(music.duration.value_or(0) - 1, 0.0); }

double start(const AudioAnalysis& music) { return music.offset.value_or(0); }

} // namespace zoetra::musicFacts
