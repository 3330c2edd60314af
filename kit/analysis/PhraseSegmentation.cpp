// Phrase segmentation: cuts music into sections along its bars and names them.
// Bars where the timbre of the four bars before differs most from the four after
// become boundaries (preferably on a four-bar grid); sections longer than sixteen
// bars are split, preferring eight-bar multiples.
#include "kit/analysis/DSPBeatDetector.hpp"

#include <algorithm>

namespace zoetra {
namespace {

using BarVector = Eigen::Matrix<float, 1, 8>;

struct Bars {
    std::vector<BarVector> vectors;
    std::vector<float> energies;
};

Bars barFeatures(std::span<const double> downbeats, const FrameMatrix& features, double frameRate)
{
    const auto n = downbeats.size();
    const auto frames = static_cast<std::ptrdiff_t>(features.rows());
    Bars bars;
    for (std::size_t i = 0; i < n; ++i) {
        const auto start = static_cast<std::ptrdiff_t>(frameRate * downbeats[i]);
        const auto end = i + 1 < n ? static_cast<std::ptrdiff_t>(frameRate * downbeats[i + 1])
                                   : start + static_cast<std::ptrdiff_t>(2 * frameRate);
        const auto lo = std::max(std::min(start, frames - 1), std::ptrdiff_t{0});
        const auto hi = std::max(std::min(end, frames), std::min(start + 1, frames));
        BarVector vector = BarVector::Zero();
        if (hi > lo)
            vector = features.middleRows(lo, hi - lo).colwise().sum() / static_cast<float>(hi - lo);
        bars.vectors.push_back(vector);
        bars.energies.push_back(vector.sum());
    }
    return bars;
}

std::vector<float> novelty(const std::vector<BarVector>& vectors)
{
    const int n = static_cast<int>(vectors.size());
    std::vector<float> result(n, 0.0f);
    if (n < 9)
        return result;
    for (int b = 4; b <= n - 4; ++b) {
        const BarVector before = (vectors[b - 4] + vectors[b - 3] + vectors[b - 2] + vectors[b - 1]) * 0.25f;
        const BarVector after = (vectors[b] + vectors[b + 1] + vectors[b + 2] + vectors[b + 3]) * 0.25f;
        result[b] = (before - after).cwiseAbs().sum();
    }
    return result;
}

/// Bar indices where sections start: 0, then the strong novelty peaks at least
/// four bars apart, moved onto the four-bar grid where the grid bar is nearly as novel.
std::vector<int> peakBoundaries(const std::vector<float>& novelty)
{
    const int n = static_cast<int>(novelty.size());
    float sum = 0;
    for (float value : novelty)
        sum += value;
    const float threshold = 1.4f * (sum / static_cast<float>(n));
    std::vector<int> boundaries{0};
    for (int b = 1; b < n; ++b) {
        const float v = novelty[b];
        if (!(v > threshold && v >= novelty[b - 1] && v >= novelty[std::min(b + 1, n - 1)]))
            continue;
        const int last = boundaries.back();
        if (b - last <= 3)
            continue;
        const int snap = 4 * ((b + 2) / 4);
        const bool snaps = snap < n && snap > last && novelty[snap] > 0.7f * v;
        const int candidate = snaps ? snap : b;
        if (candidate - last > 3)
            boundaries.push_back(candidate);
    }
    return boundaries;
}

/// Splits the first section longer than sixteen bars; false when there is none.
bool splitLongSection(std::vector<int>& boundaries, const std::vector<float>& novelty)
{
    const int n = static_cast<int>(novelty.size());
    for (std::size_t l = 0; l < boundaries.size(); ++l) {
        const int a = boundaries[l];
        const int z = l + 1 < boundaries.size() ? boundaries[l + 1] : n;
        if (z - a <= 16)
            continue;
        int winner = -1;
        float best = 0;
        for (int c = a + 4; c <= z - 4 && c < n; c += 4) {
            const float score = novelty[c] + ((c - a) % 8 == 0 ? 0.001f : 0.0f);
            if (winner < 0 || score > best) {
                winner = c;
                best = score;
            }
        }
        boundaries.insert(boundaries.begin() + static_cast<std::ptrdiff_t>(l) + 1, winner);
        return true;
    }
    return false;
}

std::string label(const std::vector<MusicAnalysis::Phrase>& phrases, std::size_t index)
{
    const std::size_t count = phrases.size();
    const bool isLast = index + 1 == count;
    const double e = phrases[index].energy;
    const double q = isLast ? e : phrases[index + 1].energy;
    if (index == 0) {
        if (count > 1 && e < 0.6)
            return "intro";
        if (e >= 0.75)
            return "drop";
        return e + 0.2 < q ? "build" : "verse";
    }
    const double p = phrases[index - 1].energy;
    if (count > 2 && isLast && e < p)
        return "outro";
    if (e >= 0.75 && p < e - 0.15)
        return "drop";
    if (e < 0.45 && p >= 0.6)
        return "breakdown";
    return e + 0.2 < q ? "build" : "verse";
}

} // namespace

std::vector<MusicAnalysis::Phrase> DSPBeatDetector::phrases(std::span<const double> downbeats, double duration,
                                                            const FrameMatrix& features, double frameRate)
{
    if (downbeats.size() < 2)
        return {MusicAnalysis::Phrase{0, duration, "verse", 1}};
    const int n = static_cast<int>(downbeats.size());
    const Bars bars = barFeatures(downbeats, features, frameRate);
    const std::vector<float> barNovelty = novelty(bars.vectors);
    std::vector<int> boundaries = peakBoundaries(barNovelty);
    while (splitLongSection(boundaries, barNovelty)) {
    }

    const auto [lowest, highest] = std::minmax_element(bars.energies.begin(), bars.energies.end());
    const float eMin = *lowest, eMax = *highest;
    std::vector<MusicAnalysis::Phrase> result;
    for (std::size_t l = 0; l < boundaries.size(); ++l) {
        const int a = boundaries[l];
        const int z = l + 1 < boundaries.size() ? boundaries[l + 1] : n;
        float sum = 0;
        for (int bar = a; bar < z; ++bar)
            sum += bars.energies[bar];
        const float mean = sum / static_cast<float>(z - a);
        const float energy = eMax > eMin ? (mean - eMin) / (eMax - eMin) : 1.0f;
        result.push_back({l == 0 ? 0.0 : downbeats[a], z < n ? downbeats[z] : duration, {}, energy});
    }
    for (std::size_t index = 0; index < result.size(); ++index)
        result[index].label = label(result, index);
    return result;
}

} // namespace zoetra
