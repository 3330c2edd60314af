#pragma once

#include "kit/analysis/DSPBeatDetector.hpp"

#include <span>
#include <vector>

namespace zoetra {

/// Which beat of the bar comes first: the phase p (0 … beatsPerBar − 1) such
/// that beats p, p + beatsPerBar, … are the downbeats.
///
/// The bar starts on its strongest accent. Loudness comes first: each phase
/// scores the onsets on its beats, low frequencies counting twice (kick drums,
/// bass notes), added up within three frames of the beat. When one phase is clearly
/// louder than every other it wins. When no phase stands out by loudness, the
/// bar starts where the sound changes: each phase scores how much its beats'
/// spectrum differs from the beats before them in what would be their bar (a
/// chord change; only beats with a whole bar before them count) and from the
/// beats of the other phases (a metronome's higher click). On equal scores the
/// smaller phase wins.
struct BarPhase {
    /// Beat frame indices, ascending.
    std::span<const int> beatFrames;
    std::span<const float> envelope;
    std::span<const float> lowEnvelope;
    /// The 40 log band energies per frame.
    const FrameMatrix& bands;
    int beatsPerBar;

    int strongest() const;

    /// Per phase, the onset strength of its beats, low frequencies counting twice.
    std::vector<double> loudness() const;
    /// Per phase, how much its beats' spectrum sets them apart.
    std::vector<double> pitch() const;
};

} // namespace zoetra
