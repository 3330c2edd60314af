#pragma once

#include "kit/core/documents/AudioAnalysis.hpp"

#include <string>

// What the music section says of the project's music analysis: the track's
// name, the one-line summary and how far into the song the video may start.
//
//   musicFacts::trackName(analysis)    // "assets/audio/Night Drive.m4a" → "Night Drive"
//   musicFacts::summary(analysis)      // "120.0 BPM · 6 phrases · 95s"
namespace zoetra::musicFacts {

/// The music file's name without folder and extension; empty without a file.
std::string trackName(const AudioAnalysis& music);
/// "%.1f BPM · N phrases · %.0fs", absent members counting as 0; always "phrases".
std::string summary(const AudioAnalysis& music);
/// The latest start of the video in the song: one second before its end, never
/// below 0 (0 without a length).
double latestStart(const AudioAnalysis& music);
/// The start of the video in the song; 0 when absent.
double start(const AudioAnalysis& music);

} // namespace zoetra::musicFacts
