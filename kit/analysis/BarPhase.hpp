#pragma once

#include "kit/analysis/DSPBeatDetector.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace zoetra {

/// Which beat of the bar comes first: the phase p (0 … beatsPerBar − 1) such
/// that beats p, p + beatsPerBar, … are the downbeats.
///
/// Three things mark the first beat of a bar: its accent (kick drums and bass
/// notes: the onsets around the beat, low frequencies counting twice), a change
/// of sound between the half bar before it and the half bar from it on (a new
/// chord), and how its sound differs from the rest of its bar before it (a new
/// chord, a metronome's higher click). Each gives every beat a value, and every
/// phase its evidence: how far the mean of its beats stands above the mean of
/// all beats, in standard errors of that mean, so that a measure that varies
/// a lot from bar to bar counts for less. The phase with the most evidence
/// starts the bar, unless the music's first beat has nearly as much: music that
/// does not say where its bar starts (equal clicks) starts it on its first beat.
struct BarPhase {
    /// Beat frame indices, ascending.
    std::span<const int> beatFrames;
    std::span<const float> envelope;
    std::span<const float> lowEnvelope;
    /// The 40 log band energies per frame.
    const FrameMatrix& bands;
    int beatsPerBar;
    /// How many of the first beats have no say (a beat at the first sample, half seen by its
    /// window); they still count as beats of their bars.
    int unheardBeats = 0;
    /// How many beats the music plays before the first of `beatFrames` without a
    /// beat there: the music's first beat is the one that starts the bar when
    /// nothing marks another.
    int untrackedBeats = 0;

    int strongest() const;

    /// Per phase, the evidence that it starts the bar.
    std::vector<double> evidence() const;

    /// Per beat after the first bar, 2 × the largest low-band onset within three
    /// frames of it + the largest onset of all bands there. The first bar has no
    /// say: the music's entrance rises from silence on whatever beat it falls.
    std::vector<std::optional<double>> accents() const;
    /// Per beat with half a bar on either side, the distance between the mean
    /// spectrum of the half bar before it and that of the half bar from it on
    /// (each beat's spectrum taken up to the next beat).
    std::vector<std::optional<double>> halfBarChanges() const;
    /// Per beat after a whole bar, the distance between the spectrum of its sound
    /// (its first 140 ms) and the mean of those of the `beatsPerBar` − 1 beats before it.
    std::vector<std::optional<double>> changesFromBar() const;

private:
    /// The phase of the music's first beat.
    int firstBeatPhase() const;
    /// The first beat that has a say.
    std::size_t heard() const { return std::size_t(std::max(unheardBeats, 0)); }
};

} // namespace zoetra
