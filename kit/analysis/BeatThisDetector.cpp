/*
 * Finds beats and bars in mono audio with the Beat This! model. `analyze` leads the samples
 * through `logMel`, `predict`, which scores the spectrogram in overlapping chunks, and `peaks`,
 * which turns scores into frame positions; `barPhase` then lets the downbeat peaks vote on which
 * beat starts the bar. Tempo and phrases come from `DSPBeatDetector`, worked out from the beats
 * and downbeats found here. The methods change no member, and the model is shared as const.
 */
#include "kit/analysis/BeatThisDetector.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/DSPBeatDetector.hpp"
#include "kit/analysis/RealFFT.hpp"
#include "kit/core/text/Numbers.hpp"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <complex>

namespace zoetra {
namespace {

using Rows = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

constexpr double framesPerSecond = BeatThisDetector::sampleRate / BeatThisDetector::hopLength;
constexpr std::ptrdiff_t chunkFrames = BeatThisModel::chunkFrames;
// Only the middle of a chunk is scored, so chunks advance by the length of that middle: 10 frames
// with a border of 1 would step by 8.
constexpr std::ptrdiff_t chunkStep = chunkFrames - 2 * BeatThisDetector::chunkBorder;
/// Frames turned into magnitudes before each product with the filterbank.
constexpr std::size_t framesPerBlock = 256;

/// The signal mirrored at both ends by half a window, without repeating the
/// end samples; indexes past the other end are held at it.
std::vector<float> mirrorPadded(std::span<const float> samples)
{
    // For samples a b c d and a `half` of 2 the result is c b a b c d c b. There must be at least
    // one sample, which `logMel` checks.
    const std::ptrdiff_t count = std::ptrdiff_t(samples.size());
    const std::ptrdiff_t half = BeatThisDetector::fftSize / 2;
    std::vector<float> padded(samples.size() + 2 * half);
    for (std::ptrdiff_t k = 0; k < half; ++k) {
        padded[k] = samples[std::min(half - k, count - 1)];
        padded[count + half + k] = samples[std::max(count - 2 - k, std::ptrdiff_t(0))];
    }
    std::copy(samples.begin(), samples.end(), padded.begin() + half);
    return padded;
}

} // namespace

BeatThisDetector::BeatThisDetector(int beatsPerBar, std::shared_ptr<const BeatThisModel> model,
                                   std::vector<float> melFilters)
    : beatsPerBar_(beatsPerBar), model_(std::move(model)), melFilters_(std::move(melFilters))
{
    if (beatsPerBar_ < 1)
        throw Error("A bar needs at least one beat");
    if (!model_)
        throw Error("The Beat This! model is missing");
    // `logMel` reads the filterbank as a `bins` × `bands` matrix with no check of its own, so a
    // wrong size has to be refused here.
    if (melFilters_.size() != filterbankSize)
        throw Error("The Beat This! mel filterbank holds " + numbers::integer((long long)melFilters_.size()) +
                    " values instead of " + numbers::integer((long long)filterbankSize));
}

std::vector<float> BeatThisDetector::logMel(std::span<const float> samples) const
{
    if (samples.empty())
        return {};
    const RealFFT fft(fftSize);
    if (!fft.isValid())
        return {};
    const std::vector<float> padded = mirrorPadded(samples);
    const std::vector<float> window = hannWindow(BeatThisDetector::fftSize);
    // Frame n is centred on sample n × `hopLength`. The last one starts at most `samples.size()`
    // into the padded signal, which leaves a whole window to read.
    const std::size_t frames = samples.size() / hopLength + 1;
    const Eigen::Map<const Rows> filters(melFilters_.data(), bins, bands);

    std::vector<float> spectrogram(frames * bands);
    std::vector<float> windowed(fftSize);
    std::vector<std::complex<float>> spectrum(bins);
    // Reused by each block, so the magnitudes of a long piece are never all in memory; the last
    // block fills only its first `count` rows.
    Rows magnitudes(framesPerBlock, bins);
    for (std::size_t first = 0; first < frames; first += framesPerBlock) {
        const std::size_t count = std::min(framesPerBlock, frames - first);
        for (std::size_t row = 0; row < count; ++row) {
            const float* frame = padded.data() + (first + row) * hopLength;
            for (int k = 0; k < fftSize; ++k)
                windowed[k] = frame[k] * window[k];
            fft.transform(windowed, spectrum);
            // ÷ 32 = ÷ √1024: the transform's energy per frame length.
            for (int k = 0; k < bins; ++k)
                magnitudes(Eigen::Index(row), k) = std::abs(spectrum[k]) / 32.0f;
        }
        Eigen::Map<Rows> out(spectrogram.data() + first * bands, Eigen::Index(count), bands);
        out.noalias() = magnitudes.topRows(Eigen::Index(count)) * filters;
        // The logarithm of 1 + 1000x keeps silence at 0 and spreads out small values: 0.001
        // becomes ln 2, about 0.69.
        out.array() = (1000.0f * out.array()).log1p();
    }
    return spectrogram;
}

// With chunks of 10 frames, a border of 1 and 20 frames in all, the starts are -1, 7 and 15, and
// the last is moved back to 11. The scored middles then cover frames 0–7, 8–15 and 12–19.
std::vector<std::ptrdiff_t> BeatThisDetector::chunkStarts(std::size_t frames)
{
    const std::ptrdiff_t total = std::ptrdiff_t(frames);
    std::vector<std::ptrdiff_t> starts;
    for (std::ptrdiff_t start = -chunkBorder; start < total - chunkBorder; start += chunkStep)
        starts.push_back(start);
    // Moves the last chunk so that its scored middle ends on the last frame. From this length on
    // there are at least two chunks, so the first one stays in place; shorter music keeps its
    // single chunk.
    if (total >= chunkStep + 1)
        starts.back() = total - (chunkFrames - chunkBorder);
    return starts;
}

BeatThisScores BeatThisDetector::predict(const std::vector<float>& spectrogram, std::size_t frames) const
{
    // The starting value lies far below 0, the level a score must exceed to count in `peaks`.
    BeatThisScores scores{std::vector<float>(frames, -1000.0f), std::vector<float>(frames, -1000.0f)};
    const std::vector<std::ptrdiff_t> starts = chunkStarts(frames);
    const std::ptrdiff_t total = std::ptrdiff_t(frames);
    std::vector<float> chunk(std::size_t(chunkFrames) * bands);
    // Last chunk first: where the moved last chunk overlaps the one before it,
    // the earlier chunk's scores are written last and kept.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        std::fill(chunk.begin(), chunk.end(), 0.0f);
        // Rows outside the music stay 0, as `logMel` gives for silence. The first chunk starts at
        // -`chunkBorder`, so its music begins at row `chunkBorder`.
        const std::ptrdiff_t from = std::max(*start, std::ptrdiff_t(0));
        const std::ptrdiff_t to = std::min(*start + chunkFrames, total);
        std::copy(spectrogram.begin() + from * bands, spectrogram.begin() + to * bands,
                  chunk.begin() + (from - *start) * bands);
        const BeatThisScores output = model_->predict(chunk);
        // The loop below reads up to the trailing border and no further, so that many scores are
        // enough.
        if (output.beat.size() < std::size_t(chunkFrames - chunkBorder) ||
            output.downbeat.size() < std::size_t(chunkFrames - chunkBorder))
            throw AudioAnalysisError::unreadable("Beat This! returned no predictions");
        for (std::ptrdiff_t i = chunkBorder; i < chunkFrames - chunkBorder; ++i) {
            const std::ptrdiff_t frame = *start + i;
            if (frame < 0 || frame >= total)
                continue;
            scores.beat[std::size_t(frame)] = output.beat[std::size_t(i)];
            scores.downbeat[std::size_t(frame)] = output.downbeat[std::size_t(i)];
        }
    }
    return scores;
}

// Gives ascending positions in frames, not seconds. Adjacent frames that tie for the maximum make
// one peak at their middle: equal scores at 10 and 11 give 10.5.
std::vector<double> BeatThisDetector::peaks(std::span<const float> scores)
{
    const std::ptrdiff_t count = std::ptrdiff_t(scores.size());
    std::vector<double> found;
    std::ptrdiff_t runStart = -1;
    std::ptrdiff_t runEnd = -1;
    const auto closeRun = [&] {
        if (runStart >= 0)
            found.push_back(double(runStart + runEnd) / 2);
    };
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const auto first = scores.begin() + std::max(i - 3, std::ptrdiff_t(0));
        const auto last = scores.begin() + std::min(i + 3, count - 1) + 1;
        // A peak is above 0 and not exceeded within three frames on either side. Written as a
        // negation, the test also drops a score that is not a number.
        if (!(scores[i] > 0) || *std::max_element(first, last) > scores[i])
            continue;
        if (runStart >= 0 && i == runEnd + 1) {
            runEnd = i;
            continue;
        }
        closeRun();
        runStart = runEnd = i;
    }
    closeRun();
    return found;
}

// Both lists must be in the same unit and `beats` ascending. With beats at 1.0, 1.5, 2.0 and 2.5,
// a peak at 1.52 votes for beat 1. Without peaks the phase is 0, and on a tie the smaller phase
// wins.
int BeatThisDetector::barPhase(std::span<const double> beats, std::span<const double> downbeatPeaks, int beatsPerBar)
{
    std::vector<int> votes(std::size_t(beatsPerBar), 0);
    if (beats.empty())
        return 0;
    for (const double peak : downbeatPeaks) {
        const auto after = std::lower_bound(beats.begin(), beats.end(), peak);
        std::size_t nearest = std::size_t(after - beats.begin());
        // The checks for either end come first, so no beat outside the list is read. A peak midway
        // between two beats goes to the earlier one.
        if (after == beats.end() || (after != beats.begin() && peak - *(after - 1) <= *after - peak))
            nearest -= 1;
        ++votes[nearest % std::size_t(beatsPerBar)];
    }
    return int(std::max_element(votes.begin(), votes.end()) - votes.begin());
}

MusicAnalysis BeatThisDetector::analyze(std::span<const float> samples, double rate) const
{
    // Nothing here resamples, so the caller has to bring the audio to this exact rate.
    if (rate != sampleRate)
        throw AudioAnalysisError::unreadable("Beat This! needs audio at 22050 Hz");
    const double duration = double(samples.size()) / sampleRate;
    if (duration <= 3)
        throw AudioAnalysisError::tooShort();
    const std::vector<float> spectrogram = logMel(samples);
    const BeatThisScores scores = predict(spectrogram, spectrogram.size() / bands);

    MusicAnalysis result;
    result.duration = duration;
    for (const double peak : peaks(scores.beat))
        result.beats.push_back(peak / framesPerSecond);
    // Two whole bars also guarantee two downbeats: with 8 beats of 4 to the bar, even phase 3
    // gives beats 3 and 7.
    if (result.beats.size() < 2 * std::size_t(beatsPerBar_))
        throw AudioAnalysisError::tooShort();
    std::vector<double> downbeatPeaks;
    for (const double peak : peaks(scores.downbeat))
        downbeatPeaks.push_back(peak / framesPerSecond);
    const int phase = barPhase(result.beats, downbeatPeaks, beatsPerBar_);
    // Downbeats are picked from the beats, not from the downbeat peaks, so each one coincides with
    // a beat and bars keep their length even where the model missed a downbeat.
    for (std::size_t j = std::size_t(phase); j < result.beats.size(); j += std::size_t(beatsPerBar_))
        result.downbeats.push_back(result.beats[j]);
    result.bpm = DSPBeatDetector::medianTempo(result.beats);
    // From here on `bands` names these energies and hides the class's band count used above. They
    // have the DSP detector's own hop, so `phrases` gets that frame rate and not
    // `framesPerSecond`.
    const DSPBeatDetector::Bands bands = DSPBeatDetector::bandEnergies(samples, sampleRate);
    result.phrases = DSPBeatDetector::phrases(result.downbeats, duration, bands.features,
                                              sampleRate / DSPBeatDetector::hopLength);
    return result;
}

} // namespace zoetra
