#pragma once

#include "kit/analysis/BeatDetector.hpp"
#include "kit/analysis/BeatThisModel.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace zoetra {

/// Beats and downbeats from the Beat This! network: 22,050 Hz mono samples
/// become a log-mel spectrogram of 50 frames a second, the model scores it in
/// overlapping chunks of 1,500 frames, peaks of the beat scores are the beats,
/// and peaks of the downbeat scores only vote for which beat starts the bar.
/// Tempo and phrases are derived as by the signal-processing detector.
///
/// A cheap immutable value: copies share the model. Holds no state that
/// changes; analyses may run on several threads at once.
class BeatThisDetector : public BeatDetector {
public:
    static constexpr double sampleRate = 22050;
    static constexpr int fftSize = 1024;
    static constexpr int hopLength = 441;
    static constexpr int bins = fftSize / 2 + 1;
    static constexpr int bands = BeatThisModel::bands;
    /// The filterbank's values: 513 bins × 128 bands, bin-major.
    static constexpr std::size_t filterbankSize = std::size_t(bins) * bands;
    /// Frames at each edge of a chunk whose scores are discarded.
    static constexpr int chunkBorder = 6;

    /// `melFilters` must hold `filterbankSize` values and `beatsPerBar` be at
    /// least 1; throws `Error` otherwise.
    BeatThisDetector(int beatsPerBar, std::shared_ptr<const BeatThisModel> model, std::vector<float> melFilters);

    /// Throws `AudioAnalysisError::tooShort` for 3 s or less and for fewer than
    /// two bars of beats, `unreadable` for a rate other than 22,050 Hz and when
    /// the model returns no predictions.
    MusicAnalysis analyze(std::span<const float> samples, double sampleRate) const override;

    /// ⌊N ÷ 441⌋ + 1 frames of 128 values log(1 + 1000 · mel), frame m centred
    /// on sample 441 · m (the signal is mirrored at both ends).
    std::vector<float> logMel(std::span<const float> samples) const;
    /// One beat and one downbeat score per frame of `spectrogram`.
    BeatThisScores predict(const std::vector<float>& spectrogram, std::size_t frames) const;

    /// Where the chunks of `frames` frames start (the first at −6).
    static std::vector<std::ptrdiff_t> chunkStarts(std::size_t frames);
    /// Positive local maxima over 7 frames; a run of neighbouring maxima gives
    /// one peak at its mean frame.
    static std::vector<double> peaks(std::span<const float> scores);
    /// The phase (0 … beatsPerBar − 1) of the beats that most downbeat peaks lie
    /// nearest to; the smaller phase on a tie, 0 without downbeat peaks.
    static int barPhase(std::span<const double> beats, std::span<const double> downbeatPeaks, int beatsPerBar);

private:
    int beatsPerBar_;
    std::shared_ptr<const BeatThisModel> model_;
    std::vector<float> melFilters_;
};

} // namespace zoetra
