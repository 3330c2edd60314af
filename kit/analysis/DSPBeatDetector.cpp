#include "kit/analysis/DSPBeatDetector.hpp"

#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/BarPhase.hpp"
#include "kit/analysis/OnsetAccents.hpp"
#include "kit/analysis/OnsetTiming.hpp"
#include "kit/analysis/RealFFT.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoetra {
namespace {

constexpr int binCount = DSPBeatDetector::frameLength / 2;

int clampedBin(double frequency, double binWidth)
{
    return std::clamp(static_cast<int>(frequency / binWidth), 1, binCount - 1);
}

template <std::size_t Count>
std::array<int, Count> logEdges(double lowest, double highest, double binWidth)
{
    std::array<int, Count> edges{};
    const int bands = static_cast<int>(Count) - 1;
    for (int i = 0; i <= bands; ++i)
        edges[i] = clampedBin(lowest * std::pow(highest / lowest, static_cast<double>(i) / bands), binWidth);
    return edges;
}

/// The mean of `magnitudes` over band `band` of `edges`.
template <std::size_t Count>
float bandMean(const std::array<int, Count>& edges, std::size_t band, const std::vector<float>& magnitudes)
{
    const int begin = edges[band];
    const int end = std::max(edges[band + 1], begin + 1);
    float sum = 0;
    for (int k = begin; k < end; ++k)
        sum += magnitudes[k];
    return sum / static_cast<float>(end - begin);
}

/// The envelope's autocorrelation at lags 0 … `lags` − 1, each sum divided by
/// its number of products (0 where the lag reaches past the envelope).
std::vector<double> autocorrelation(std::span<const float> envelope, int lags)
{
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(envelope.size());
    std::vector<double> correlation(lags, 0.0);
    for (std::ptrdiff_t lag = 0; lag < lags && lag < n; ++lag) {
        double sum = 0;
        for (std::ptrdiff_t k = lag; k < n; ++k)
            sum += envelope[k] * envelope[k - lag];
        correlation[lag] = sum / static_cast<double>(n - lag);
    }
    return correlation;
}

/// Multiples of a beat period that repeat with it in music of two or four beats
/// a bar: the beat, two beats and the bar.
constexpr std::array<int, 3> metricalLevels{1, 2, 4};

/// How well the envelope repeats at `lag` and at its multiples, each multiple
/// counting up to the beat's own correlation (a lag at which nothing repeats
/// gains nothing from its multiples). A multiple is looked for within as many
/// frames as it multiplies, since a fractional period drifts off whole frames.
double metricalCorrelation(const std::vector<double>& correlation, int lag)
{
    const double beat = correlation[lag];
    double sum = 0;
    for (const int level : metricalLevels) {
        const int centre = level * lag;
        const int reach = level - 1;
        if (centre + reach >= static_cast<int>(correlation.size()))
            continue;
        sum += std::min(beat, *std::max_element(correlation.begin() + centre - reach,
                                                correlation.begin() + centre + reach + 1));
    }
    return sum;
}

/// Share of the correlation at a beat period that the correlation at half of
/// it must reach for the music to pulse at twice that tempo. A pulse with
/// offbeats of relative strength r correlates 2r ÷ (1 + r²) as much at half
/// the period: 0.75 asks for offbeats at least 40 % as strong as the beats.
constexpr double doubleTimeEvidence = 0.75;

/// The correlation around `lag`, over the two lags between which a fractional
/// period splits its pairs of onsets.
double correlationAround(const std::vector<double>& correlation, int lag)
{
    return correlation[lag - 1] + correlation[lag] + correlation[lag + 1];
}

/// `lag`, or the peak of `correlation` at about half of it when the music has
/// nearly as much going on between those beats as on them: the preference for
/// 115 BPM must not halve a fast tempo that is really there.
int fasterPulse(const std::vector<double>& correlation, int lag, int minLag)
{
    const int half = (lag + 1) / 2;
    if (half < minLag || correlationAround(correlation, half) < doubleTimeEvidence * correlationAround(correlation, lag))
        return lag;
    const auto first = correlation.begin() + std::max(half - 1, minLag);
    return static_cast<int>(std::max_element(first, correlation.begin() + half + 2) - correlation.begin());
}

/// Tempi that fit the same onsets as the found one, as ratios of its beat
/// period: three beats of one span two of the other (a dotted rhythm, a
/// shuffle), or four beats span three (a bass line syncopated in dotted eighths
/// over a kick on every beat).
constexpr std::array<double, 4> neighbouringPeriods{2.0 / 3, 3.0 / 2, 3.0 / 4, 4.0 / 3};
/// How much better the bar of a neighbouring tempo must repeat to be taken
/// instead. Music repeats every bar, and the wrong tempo's bar is a bar and a
/// half, two thirds, four thirds or three quarters of one. Where nothing tells
/// them apart, bars repeat equally within 5 %.
constexpr double clearlyBetterBar = 1.1;
/// Share of the found tempo's correlation that the other must reach to be a
/// pulse of the music at all (clicks correlate nowhere between their beats).
constexpr double pulseEvidence = 0.5;

/// The strongest correlation within `reach` lags of `lag`, each over the three lags around it.
double strongestNear(const std::vector<double>& correlation, int lag, int reach)
{
    double strongest = 0;
    const int last = std::min(lag + reach, static_cast<int>(correlation.size()) - 2);
    for (int near = std::max(lag - reach, 1); near <= last; ++near)
        strongest = std::max(strongest, correlationAround(correlation, near));
    return strongest;
}

/// `lag`, or the peak of `correlation` at a neighbouring period (within `minLag` …
/// `maxLag`) when that pulse is there and its bar of `beatsPerBar` beats
/// repeats clearly better.
int barFittingPulse(const std::vector<double>& correlation, int lag, int beatsPerBar, int minLag, int maxLag)
{
    // A bar drifts off whole frames by up to half a frame per beat.
    const auto bar = [&](int beat) { return strongestNear(correlation, beatsPerBar * beat, beatsPerBar - 1); };
    int chosen = lag;
    for (const double ratio : neighbouringPeriods) {
        const int near = static_cast<int>(std::lround(lag * ratio));
        if (near - 1 < minLag || near + 1 > maxLag)
            continue;
        const auto first = correlation.begin() + near - 1;
        const int other = static_cast<int>(std::max_element(first, first + 3) - correlation.begin());
        if (correlationAround(correlation, other) >= pulseEvidence * correlationAround(correlation, lag) &&
            bar(other) > clearlyBetterBar * bar(chosen))
            chosen = other;
    }
    return chosen;
}

/// Share of the typical onset on a beat below which an onset is only the
/// music's tail (a reverberation, a note ringing out).
constexpr float tailShare = 0.1f;

/// The median onset on the beats.
float typicalOnset(std::span<const float> envelope, const std::vector<int>& beats)
{
    std::vector<float> onsets;
    for (const int frame : beats)
        onsets.push_back(envelope[frame]);
    const auto middle = onsets.begin() + std::ptrdiff_t(onsets.size() / 2);
    std::nth_element(onsets.begin(), middle, onsets.end());
    return *middle;
}

/// The onset strength below which a beat at the end of the music is no longer
/// part of it: a share of the typical onset on the beats (0 when that is 0).
float faintOnset(std::span<const float> envelope, const std::vector<int>& beats)
{
    return tailShare * typicalOnset(envelope, beats);
}

/// The onset envelope of `frames` heard after silence: the first frame rises
/// from nothing (a log band energy of silence is 0), so a sound that starts on
/// the first sample is an onset like any other.
std::vector<float> envelopeAfterSilence(const FrameMatrix& frames)
{
    FrameMatrix padded = FrameMatrix::Zero(frames.rows() + 1, frames.cols());
    padded.bottomRows(frames.rows()) = frames;
    std::vector<float> envelope = DSPBeatDetector::onsetEnvelope(padded);
    if (!envelope.empty())
        envelope.erase(envelope.begin());
    return envelope;
}

/// A sample below this share of the loudest one is silence (−60 dB).
constexpr float silentShare = 1e-3f;

/// Where the music's sound ends: past the last sample that is not silence lie
/// only the silence after it, such as the few milliseconds a coder pads.
std::ptrdiff_t soundEnd(std::span<const float> samples)
{
    float loudest = 0;
    for (const float sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    const auto last = std::find_if(samples.rbegin(), samples.rend(),
                                   [&](float sample) { return std::abs(sample) >= silentShare * loudest; });
    return samples.rend() - last;
}

/// `envelope` without the onsets of the frames that see the sound end (their
/// window reaches within a hop of it): a sound that stops is an edge across the
/// whole spectrum, not a note, and no beat may be laid on it.
void withoutTheEnd(std::vector<float>& envelope, std::ptrdiff_t end)
{
    constexpr int hop = DSPBeatDetector::hopLength;
    for (std::size_t i = 0; i < envelope.size(); ++i)
        if (std::ptrdiff_t(i) * hop + DSPBeatDetector::frameLength + hop > end)
            envelope[i] = 0;
}

/// Frames whose window holds the first sample: a sound starting there shows in
/// them already, up to this many frames before its place on the beat grid.
constexpr int openingFrames = DSPBeatDetector::frameLength / DSPBeatDetector::hopLength;

/// `beats` with the music's opening onset in front when it is one beat before
/// the first: a sound on the first samples has no frame before it to rise from,
/// so it shows up to `openingFrames` early and too faint for the tracker's chain.
std::vector<int> withOpeningBeat(std::vector<int> beats, std::span<const float> envelope, double period)
{
    if (beats.empty() || envelope.size() < std::size_t(openingFrames))
        return beats;
    const auto opening = std::max_element(envelope.begin(), envelope.begin() + openingFrames);
    const int frame = int(opening - envelope.begin());
    const int gap = beats.front() - frame;
    if (*opening > faintOnset(envelope, beats) && gap >= period - openingFrames - 1 && gap <= period + 1)
        beats.insert(beats.begin(), frame);
    return beats;
}

/// Share of the typical onset on a beat that a sound before the first beat must
/// reach to be a note of the music, not noise.
constexpr float quietNoteShare = 0.25f;

/// How far from its place on the beat grid a quiet note before the first beat may
/// sound, in frames: as far as a beat's accent is looked for around it.
constexpr int gridReach = 3;

/// How many beats the music plays before the first of `beats` that the tracker did
/// not follow (a soft first note before a loud entrance): walking back from the
/// first beat one period at a time, each step that finds a note on the grid (an
/// onset within `gridReach` frames of it) counts, and the next step is taken from
/// that note. They count only when they lead back to the music's first sound:
/// music before them that keeps another time (a free introduction) says nothing
/// of where the bar starts.
int untrackedBeatsBefore(const std::vector<int>& beats, std::span<const float> envelope, double period)
{
    if (beats.empty())
        return 0;
    const float quiet = quietNoteShare * typicalOnset(envelope, beats);
    if (quiet <= 0)
        return 0;
    int count = 0;
    int place = beats.front();
    for (;; ++count) {
        const int centre = static_cast<int>(std::lround(place - period));
        const int begin = std::max(centre - gridReach, 0);
        const int end = std::min(centre + gridReach + 1, place);
        if (begin >= end)
            break;
        const auto note = std::max_element(envelope.begin() + begin, envelope.begin() + end);
        if (*note < quiet)
            break;
        place = static_cast<int>(note - envelope.begin());
    }
    const auto before = envelope.begin() + std::max(place - gridReach, 0);
    const bool fromTheFirstSound = std::all_of(envelope.begin(), before, [&](float onset) { return onset < quiet; });
    return fromTheFirstSound ? count : 0;
}

} // namespace

double DSPBeatDetector::medianTempo(std::span<const double> beats)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(beats[i] - beats[i - 1]);
    std::sort(intervals.begin(), intervals.end());
    return 60.0 / intervals[intervals.size() / 2];
}

DSPBeatDetector::BandLayout DSPBeatDetector::BandLayout::forRate(double sampleRate)
{
    const double binWidth = sampleRate / frameLength;
    return BandLayout{logEdges<41>(40, 8000, binWidth), static_cast<int>(180 / binWidth),
                      logEdges<9>(60, 10000, binWidth)};
}

DSPBeatDetector::Bands DSPBeatDetector::bandEnergies(std::span<const float> samples, double sampleRate)
{
    static const RealFFT fft(frameLength);
    static const std::vector<float> window = hannWindow(DSPBeatDetector::frameLength);
    const std::ptrdiff_t sampleCount = static_cast<std::ptrdiff_t>(samples.size());
    const std::ptrdiff_t frames = sampleCount >= frameLength ? (sampleCount - frameLength) / hopLength : 0;
    if (!fft.isValid() || frames == 0)
        return {};

    const BandLayout layout = BandLayout::forRate(sampleRate);
    const int lowEnd = std::max(layout.lowEnd, 2);
    Bands result{FrameMatrix(frames, 40), FrameMatrix(frames, 1), FrameMatrix(frames, 8), {}};
    std::vector<float> windowed(frameLength);
    std::vector<std::complex<float>> spectrum(binCount + 1);
    std::vector<float> magnitudes(binCount);
    for (std::ptrdiff_t i = 0; i < frames; ++i) {
        const float* frame = samples.data() + hopLength * i;
        for (int k = 0; k < frameLength; ++k)
            windowed[k] = frame[k] * window[k];
        fft.transform(windowed, spectrum);
        for (int k = 1; k < binCount; ++k)
            magnitudes[k] = 2 * std::sqrt(spectrum[k].real() * spectrum[k].real() + spectrum[k].imag() * spectrum[k].imag());
        for (std::size_t band = 0; band < 40; ++band)
            result.bands(i, band) = bandMean(layout.bandEdges, band, magnitudes);
        float low = 0;
        for (int k = 1; k < lowEnd; ++k)
            low += magnitudes[k];
        result.low(i, 0) = low;
        for (std::size_t band = 0; band < 8; ++band)
            result.features(i, band) = bandMean(layout.featureEdges, band, magnitudes);
    }
    // The logarithms are taken over all frames at once, which vectorises them.
    result.loudness.assign(frames, 0.0f);
    Eigen::Map<Eigen::VectorXf>(result.loudness.data(), frames) = result.bands.rowwise().sum();
    result.bands = (10 * result.bands.array()).log1p();
    result.low = (10 * result.low.array()).log1p();
    result.features = result.features.array().log1p();
    return result;
}

std::vector<float> DSPBeatDetector::onsetEnvelope(const FrameMatrix& frames)
{
    const std::ptrdiff_t count = frames.rows();
    if (count < 2)
        return {};
    std::vector<float> flux(count, 0.0f);
    for (std::ptrdiff_t i = 1; i < count; ++i)
        flux[i] = (frames.row(i) - frames.row(i - 1)).cwiseMax(0.0f).sum();

    std::vector<float> envelope(count);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(i - 16, 0);
        const std::ptrdiff_t end = std::min<std::ptrdiff_t>(i + 17, count);
        float sum = 0;
        for (std::ptrdiff_t k = begin; k < end; ++k)
            sum += flux[k];
        envelope[i] = std::max(flux[i] - sum / static_cast<float>(end - begin), 0.0f);
    }
    const float largest = *std::max_element(envelope.begin(), envelope.end());
    if (largest > 0)
        for (float& value : envelope)
            value /= largest;
    return envelope;
}

double DSPBeatDetector::tempoPeriod(std::span<const float> envelope, double frameRate, int beatsPerBar)
{
    const int minLag = static_cast<int>(frameRate * 60 / 190);
    const int maxLag = static_cast<int>(frameRate);
    const std::vector<double> correlation =
        autocorrelation(envelope, std::max(metricalLevels.back(), beatsPerBar) * (maxLag + 2));
    // One lag past each end of the range, so that a tempo at the range's edge can still be a peak.
    std::vector<double> score(maxLag + 2, 0.0);
    for (int lag = std::max(minLag - 1, 1); lag <= maxLag + 1; ++lag) {
        const double octaves = std::log2((60 * frameRate / lag) / 115) / 0.9;
        score[lag] = std::exp(-0.5 * octaves * octaves) * metricalCorrelation(correlation, lag);
    }

    const auto isPeak = [&](int lag) { return score[lag] > score[lag - 1] && score[lag] >= score[lag + 1]; };
    int best = -1;
    for (int lag = std::max(minLag, 2); lag <= maxLag; ++lag)
        if (isPeak(lag) && (best < 0 || score[lag] > score[best]))
            best = lag;
    if (best < 0)
        return minLag;
    best = barFittingPulse(correlation, fasterPulse(correlation, best, minLag), beatsPerBar, minLag, maxLag);
    const double u = score[best - 1], v = score[best], w = score[best + 1];
    const double d = u - 2 * v + w;
    return d == 0 ? best : best + 0.5 * (u - w) / d;
}

std::vector<int> DSPBeatDetector::trackBeats(std::span<const float> envelope, double period, double tightness)
{
    return trackBeats(envelope, envelope, period, tightness);
}

std::vector<int> DSPBeatDetector::trackBeats(std::span<const float> accents, std::span<const float> envelope,
                                             double period, double tightness)
{
    const int n = static_cast<int>(accents.size());
    if (n == 0 || !(period > 1))
        return {};
    std::vector<double> score(accents.begin(), accents.end());
    std::vector<int> back(n, -1);
    const int far = static_cast<int>(2 * period);
    const int near = static_cast<int>(period / 2);
    // The cost of a step depends only on its length in frames.
    std::vector<double> stepCost(far + 1);
    for (int length = near; length <= far; ++length) {
        const double stretch = std::log(length / period);
        stepCost[length] = tightness * stretch * stretch;
    }
    for (int j = 0; j < n; ++j) {
        int winner = -1;
        double best = 0;
        for (int m = std::max(j - far, 0); m <= j - near; ++m) {
            const double value = score[m] - stepCost[j - m];
            if (winner < 0 || value > best) {
                winner = m;
                best = value;
            }
        }
        // A frame with an onset starts a new chain rather than inherit a
        // chain that would lower its score (the silence before the music).
        const bool startsChain = accents[j] > 0 && best <= 0;
        if (winner >= 0 && !startsChain) {
            score[j] += best;
            back[j] = winner;
        }
    }

    int last = std::max(n - static_cast<int>(period) - 1, 0);
    for (int j = last + 1; j < n; ++j)
        if (score[j] > score[last])
            last = j;
    std::vector<int> beats;
    for (int frame = last; frame >= 0; frame = back[frame])
        beats.push_back(frame);
    std::reverse(beats.begin(), beats.end());
    // Nor does the chain run on into the silence or the fading tail after the
    // last onset of the music.
    const float faint = faintOnset(envelope, beats);
    const auto lastOnset = std::find_if(beats.rbegin(), beats.rend(), [&](int frame) { return envelope[frame] > faint; });
    if (lastOnset != beats.rend())
        beats.erase(lastOnset.base(), beats.end());
    return beats;
}

DSPBeatDetector::TrackedBeats DSPBeatDetector::trackedBeats(std::span<const float> samples, double sampleRate) const
{
    TrackedBeats beats;
    beats.duration = static_cast<double>(samples.size()) / sampleRate;
    if (beats.duration <= 3)
        throw AudioAnalysisError::tooShort();
    beats.frameRate = sampleRate / hopLength;
    beats.bands = bandEnergies(samples, sampleRate);
    beats.envelope = envelopeAfterSilence(beats.bands.bands);
    beats.lowEnvelope = envelopeAfterSilence(beats.bands.low);
    const std::ptrdiff_t end = soundEnd(samples);
    withoutTheEnd(beats.envelope, end);
    withoutTheEnd(beats.lowEnvelope, end);
    const std::vector<float> accents = onsetAccents::weighted(beats.envelope, beats.bands.loudness);
    const double period = tempoPeriod(beats.envelope, beats.frameRate, beatsPerBar_);
    const std::vector<int> tracked = trackBeats(accents, beats.envelope, period, 100);
    beats.frames = withOpeningBeat(tracked, beats.envelope, period);
    if (beats.frames.size() < 2 * static_cast<std::size_t>(beatsPerBar_))
        throw AudioAnalysisError::tooShort();
    beats.openingBeats = int(beats.frames.size() - tracked.size());
    beats.untrackedBeats = untrackedBeatsBefore(beats.frames, beats.envelope, period);
    beats.times = onsetTiming::soundStarts(samples, sampleRate, beats.frames, frameLength, hopLength);
    return beats;
}

MusicAnalysis DSPBeatDetector::withBars(const TrackedBeats& beats, int phase) const
{
    MusicAnalysis result;
    result.duration = beats.duration;
    result.beats = beats.times;
    result.bpm = medianTempo(result.beats);
    for (std::size_t j = std::size_t(phase); j < result.beats.size(); j += std::size_t(beatsPerBar_))
        result.downbeats.push_back(result.beats[j]);
    result.phrases = phrases(result.downbeats, beats.duration, beats.bands.features, beats.frameRate);
    return result;
}

int DSPBeatDetector::barPhase(const TrackedBeats& beats) const
{
    // An opening beat, half seen by its window, has no say in where the bar starts.
    return BarPhase{beats.frames, beats.envelope,     beats.lowEnvelope,   beats.bands.bands,
                    beatsPerBar_, beats.openingBeats, beats.untrackedBeats}
        .strongest();
}

MusicAnalysis DSPBeatDetector::analyze(std::span<const float> samples, double sampleRate) const
{
    const TrackedBeats beats = trackedBeats(samples, sampleRate);
    return withBars(beats, barPhase(beats));
}

} // namespace zoetra
