#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zoetra::test {

/// Music with known beats: synthesised audio and the times of its beats and
/// downbeats in seconds.
struct SyntheticTrack {
    std::vector<float> samples;
    std::vector<double> beats;
    std::vector<double> downbeats;
};

/// A drum track: a kick on every downbeat, a snare on every other beat in
/// between, hi-hats on every eighth note, and everything louder from
/// `loudFromBar` on.
struct TrackRecipe {
    double bpm = 120;
    int beatsPerBar = 4;
    double seconds = 60;
    int sampleRate = 22050;
    double firstBeat = 0.25;
    int loudFromBar = 16;
};

namespace synthetic {

/// Deterministic white noise in -1…1 (a fixed linear congruential generator).
class Noise {
public:
    float next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0);
    }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

inline void addKick(std::vector<float>& out, std::size_t at, int rate, float gain)
{
    double phase = 0;
    for (int i = 0; i < rate * 3 / 10 && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2 * std::numbers::pi * (45 + 75 * std::exp(-t / 0.04)) / rate;
        out[at + i] += gain * static_cast<float>(std::sin(phase) * std::exp(-t / 0.12));
    }
}

inline void addSnare(std::vector<float>& out, std::size_t at, int rate, float gain, Noise& noise)
{
    for (int i = 0; i < rate / 5 && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = 0.6 * std::sin(2 * std::numbers::pi * 190 * t) * std::exp(-t / 0.05);
        out[at + i] += gain * static_cast<float>(noise.next() * std::exp(-t / 0.08) + tone);
    }
}

inline void addHat(std::vector<float>& out, std::size_t at, int rate, float gain, Noise& noise)
{
    float previous = 0;
    for (int i = 0; i < rate / 20 && at + i < out.size(); ++i) {
        const float white = noise.next();
        out[at + i] += gain * (white - previous) * 0.5f * static_cast<float>(std::exp(-i / (0.015 * rate)));
        previous = white;
    }
}

inline void addClick(std::vector<float>& out, std::size_t at, int rate, double frequency, float gain)
{
    for (int i = 0; i < rate / 40 && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out[at + i] += gain * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * t) * std::exp(-t / 0.006));
    }
}

} // namespace synthetic

inline SyntheticTrack synthesiseTrack(const TrackRecipe& recipe)
{
    SyntheticTrack track;
    track.samples.assign(static_cast<std::size_t>(recipe.seconds * recipe.sampleRate), 0.0f);
    synthetic::Noise noise;
    const double beatLength = 60.0 / recipe.bpm;
    for (int beat = 0;; ++beat) {
        const double time = recipe.firstBeat + beat * beatLength;
        if (time >= recipe.seconds - 0.5)
            break;
        const int bar = beat / recipe.beatsPerBar;
        const int inBar = beat % recipe.beatsPerBar;
        const float gain = bar >= recipe.loudFromBar ? 0.7f : 0.3f;
        const auto at = static_cast<std::size_t>(std::lround(time * recipe.sampleRate));
        const auto offbeat = static_cast<std::size_t>(std::lround((time + beatLength / 2) * recipe.sampleRate));
        track.beats.push_back(time);
        if (inBar == 0) {
            track.downbeats.push_back(time);
            synthetic::addKick(track.samples, at, recipe.sampleRate, gain * 1.2f);
        } else if (inBar % 2 == 1) {
            synthetic::addSnare(track.samples, at, recipe.sampleRate, gain * 0.8f, noise);
        }
        synthetic::addHat(track.samples, at, recipe.sampleRate, gain * 0.5f, noise);
        synthetic::addHat(track.samples, offbeat, recipe.sampleRate, gain * 0.3f, noise);
    }
    return track;
}

/// How a click track marks the first beat of each bar.
enum class ClickAccent {
    /// Twice as loud as the other clicks, same pitch.
    loudness,
    /// An octave higher than the other clicks, same loudness.
    pitch,
    /// Not at all: every click alike.
    none,
};

/// A metronome: a short click on every beat, the bar's first beat accented.
/// The track opens with `pickupBeats` beats before the first downbeat, and its
/// first click falls at `firstBeat` seconds.
struct ClickRecipe {
    double bpm = 120;
    ClickAccent accent = ClickAccent::loudness;
    int beatsPerBar = 4;
    int pickupBeats = 1;
    double firstBeat = 0.5;
    double seconds = 20;
    int sampleRate = 22050;
};

inline SyntheticTrack clickTrack(const ClickRecipe& recipe)
{
    SyntheticTrack track;
    track.samples.assign(static_cast<std::size_t>(recipe.seconds * recipe.sampleRate), 0.0f);
    const double beatLength = 60.0 / recipe.bpm;
    for (int beat = 0;; ++beat) {
        const double time = recipe.firstBeat + beat * beatLength;
        if (time >= recipe.seconds - 0.1)
            break;
        const bool downbeat = beat >= recipe.pickupBeats && (beat - recipe.pickupBeats) % recipe.beatsPerBar == 0;
        const bool pitched = downbeat && recipe.accent == ClickAccent::pitch;
        const bool loud = downbeat && recipe.accent == ClickAccent::loudness;
        track.beats.push_back(time);
        if (downbeat)
            track.downbeats.push_back(time);
        synthetic::addClick(track.samples, static_cast<std::size_t>(std::lround(time * recipe.sampleRate)),
                            recipe.sampleRate, pitched ? 2000 : 1000, loud ? 0.8f : 0.4f);
    }
    return track;
}

/// A click on every beat at 120 BPM from the first sample, over a bass line
/// whose note changes on every bar and sounds on to the last sample: the
/// music's last onset is its last click, half a second before its end.
inline SyntheticTrack clicksOverBassLine(double seconds, int sampleRate)
{
    SyntheticTrack track = clickTrack({.bpm = 120, .accent = ClickAccent::none, .pickupBeats = 0, .firstBeat = 0,
                                       .seconds = seconds, .sampleRate = sampleRate});
    constexpr double notes[] = {55.0, 73.42, 61.74, 82.41};
    double phase = 0;
    for (std::size_t i = 0; i < track.samples.size(); ++i) {
        const double time = static_cast<double>(i) / sampleRate;
        phase += 2 * std::numbers::pi * notes[static_cast<std::size_t>(time / 2) % 4] / sampleRate;
        track.samples[i] += static_cast<float>(0.3 * std::sin(phase));
    }
    return track;
}

} // namespace zoetra::test
