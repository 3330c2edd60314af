#pragma once

#include "kit/analysis/BeatDetector.hpp"

#include <Eigen/Core>
#include <array>
#include <span>
#include <vector>

namespace zoetra {

/// Per-frame values, one row per analysis frame in frame order.
using FrameMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

/// Tempo, beats and downbeats by classic signal processing, no model.
///
/// Frames of 1,024 samples every 256 samples are summarised into log band
/// energies; their positive changes give an onset envelope whose
/// autocorrelation, weighted towards 115 BPM, gives the beat period; dynamic
/// programming places the beats on the onsets weighted by their loudness, and
/// each beat then moves to the instant its sound starts; the beat with the
/// clearest accents and changes of sound starts the bar, the music's first beat
/// (tracked or not) when none stands out; `phrases` cuts the
/// music into labelled sections. Written for
/// 22,050 Hz input (every constant is in Hz, seconds or frames and converted from
/// the actual rate, which must be at least 360 Hz). Holds no state: any number of
/// analyses may run at once.
class DSPBeatDetector : public BeatDetector {
public:
    static constexpr int frameLength = 1024;
    static constexpr int hopLength = 256;

    /// The three frame-synchronous outputs of `bandEnergies`.
    struct Bands {
        /// 40 log band energies per frame, log-spaced from 40 Hz to 8 kHz.
        FrameMatrix bands;
        /// One value per frame: the log energy below 180 Hz.
        FrameMatrix low;
        /// 8 log band energies per frame, log-spaced from 60 Hz to 10 kHz (for phrases).
        FrameMatrix features;
        /// One value per frame: the sum of the 40 band magnitudes (linear), how loud the frame is.
        std::vector<float> loudness;
    };

    /// Which FFT bins the bands cover at one sample rate: band i spans bins
    /// edges[i] up to but not including max(edges[i + 1], edges[i] + 1).
    struct BandLayout {
        std::array<int, 41> bandEdges;
        /// The low band covers bins 1 up to but not including max(lowEnd, 2).
        int lowEnd;
        std::array<int, 9> featureEdges;

        static BandLayout forRate(double sampleRate);
    };

    /// The beats of some music and what they were found on, before the bar is known.
    struct TrackedBeats {
        Bands bands;
        /// The onset envelopes of all bands and of the low band.
        std::vector<float> envelope;
        std::vector<float> lowEnvelope;
        /// Beat frame indices, ascending, and when each beat's sound starts, in seconds.
        std::vector<int> frames;
        std::vector<double> times;
        /// How many beats before the tracked ones were added at the music's first sample (0 or 1).
        int openingBeats = 0;
        /// How many beats the music plays before the first of `frames`, too quietly for the tracker
        /// to follow: the bar is counted from the music's first beat, not from the first tracked one.
        int untrackedBeats = 0;
        double duration = 0;
        double frameRate = 0;
    };

    /// `beatsPerBar` must be at least 1.
    explicit DSPBeatDetector(int beatsPerBar) : beatsPerBar_(beatsPerBar) {}

    int beatsPerBar() const { return beatsPerBar_; }

    MusicAnalysis analyze(std::span<const float> samples, double sampleRate) const override;
    /// The first steps of `analyze`: tempo and beats. Throws as `analyze` does.
    TrackedBeats trackedBeats(std::span<const float> samples, double sampleRate) const;
    /// Which of the beats starts the first bar: 0 … `beatsPerBar` − 1.
    int barPhase(const TrackedBeats& beats) const;
    /// The last steps of `analyze`: the beats with every `beatsPerBar`-th one from
    /// beat `phase` on as a downbeat, and the phrases.
    MusicAnalysis withBars(const TrackedBeats& beats, int phase) const;

    static Bands bandEnergies(std::span<const float> samples, double sampleRate);
    /// Spectral flux of `frames` with its local mean (33 frames) removed, scaled to 0…1.
    static std::vector<float> onsetEnvelope(const FrameMatrix& frames);
    /// The beat period in frames (fractional) between 190 and 60 BPM: the lag at
    /// which the envelope repeats best, at the beat, two beats and the bar,
    /// weighted towards 115 BPM; halved when the music pulses as strongly at
    /// half of it; 3/2, 2/3, 3/4 or 4/3 of it when that tempo's bar of
    /// `beatsPerBar` beats repeats clearly better.
    static double tempoPeriod(std::span<const float> envelope, double frameRate, int beatsPerBar);
    /// Beat frame indices, ascending, placed by dynamic programming. No beat
    /// is laid before the first onset (an onset that no chain of beats leads up
    /// to well starts one) nor after the last.
    static std::vector<int> trackBeats(std::span<const float> envelope, double period, double tightness);
    /// As above, with the beats placed on `accents` (the onsets weighted by
    /// their loudness) while `envelope` alone tells where the music ends: a
    /// quiet last beat still belongs to it.
    static std::vector<int> trackBeats(std::span<const float> accents, std::span<const float> envelope, double period,
                                       double tightness);
    /// 60 ÷ the median interval of `beats` (at least two): the middle element,
    /// index ⌊count ÷ 2⌋, of the sorted intervals.
    static double medianTempo(std::span<const double> beats);
    /// Labelled sections that follow the bar structure; covers 0 to `duration`.
    static std::vector<MusicAnalysis::Phrase> phrases(std::span<const double> downbeats, double duration,
                                                      const FrameMatrix& features, double frameRate);

private:
    int beatsPerBar_;
};

} // namespace zoetra
