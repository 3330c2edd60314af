#include "kit/analysis/BarPhase.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zoetra {
namespace {

/// How much less evidence than the strongest phase the music's first beat may
/// have and still start the bar: more than the lead that one of the other phases
/// takes by chance where nothing marks the bar (each phase's evidence then
/// spreads by about 1.2, the weighted sum of three standard scores).
constexpr double firstBeatMargin = 3.0;

/// The weights of the accent and of the two changes of sound in a phase's
/// evidence. The changes both measure a new chord, so they share one weight.
constexpr double accentWeight = 1.0;
constexpr double changeWeight = 0.5;

/// The spread of a measure below which its beats count as alike, as a share of
/// its mean: a bar whose beats sound exactly alike from one bar to the next
/// still tells its phases apart only by how far their means differ.
constexpr double leastSpread = 0.02;

/// The largest value of `envelope` within three frames of `frame`.
float largestAround(std::span<const float> envelope, int frame)
{
    const int last = static_cast<int>(envelope.size()) - 1;
    return *std::max_element(envelope.begin() + std::clamp(frame - 3, 0, last),
                             envelope.begin() + std::clamp(frame + 3, 0, last) + 1);
}

using Shape = Eigen::RowVectorXf;

/// The frames after a beat that hold its own sound (140 ms at 22,050 Hz): the
/// attack of its notes, not the silence or the ringing up to the next beat.
constexpr int soundFrames = 12;

/// The spectrum of each beat: its band energies averaged from its frame up to the
/// next beat's, at most `longest` frames, less their mean, so that only the
/// balance of the bands counts.
std::vector<Shape> beatShapes(std::span<const int> beatFrames, const FrameMatrix& bands, int longest)
{
    std::vector<Shape> shapes;
    const int rows = static_cast<int>(bands.rows());
    for (std::size_t j = 0; j < beatFrames.size(); ++j) {
        const int begin = std::min(beatFrames[j], rows - 1);
        const int next = j + 1 < beatFrames.size() ? beatFrames[j + 1]
                         : j > 0                   ? 2 * beatFrames[j] - beatFrames[j - 1]
                                                   : rows;
        const int end = std::min({next, begin + longest, rows});
        Shape shape = bands.middleRows(begin, std::max(end - begin, 1)).colwise().mean();
        shape.array() -= shape.mean();
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

/// The mean of `count` shapes from `first` on.
Shape meanShape(const std::vector<Shape>& shapes, std::size_t first, std::size_t count)
{
    Shape mean = Shape::Zero(shapes[first].size());
    for (std::size_t k = first; k < first + count; ++k)
        mean += shapes[k];
    return mean / static_cast<float>(count);
}

/// Per phase, how far the mean of its beats' values stands above the mean of
/// all values, in standard errors: the spread of the values around their
/// phase's mean over the square root of the phase's count. Beats without a value do not count.
std::vector<double> standing(const std::vector<std::optional<double>>& values, int beatsPerBar)
{
    const std::size_t phases = std::size_t(beatsPerBar);
    std::vector<double> sums(phases, 0.0);
    std::vector<double> counts(phases, 0.0);
    double total = 0;
    double count = 0;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (values[j]) {
            sums[j % phases] += *values[j];
            counts[j % phases] += 1;
            total += *values[j];
            count += 1;
        }
    std::vector<double> standings(phases, 0.0);
    if (count <= double(phases))
        return standings;
    const double mean = total / count;
    double squares = 0;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (values[j]) {
            const double deviation = *values[j] - sums[j % phases] / counts[j % phases];
            squares += deviation * deviation;
        }
    const double spread = std::sqrt(squares / (count - double(phases))) + leastSpread * std::abs(mean);
    if (spread <= 0)
        return standings;
    for (std::size_t phase = 0; phase < phases; ++phase)
        if (counts[phase] > 0)
            standings[phase] = (sums[phase] / counts[phase] - mean) / spread * std::sqrt(counts[phase]);
    return standings;
}

} // namespace

std::vector<std::optional<double>> BarPhase::accents() const
{
    std::vector<std::optional<double>> values(beatFrames.size());
    for (std::size_t j = heard() + std::size_t(beatsPerBar); j < beatFrames.size(); ++j)
        values[j] = 2.0 * largestAround(lowEnvelope, beatFrames[j]) + largestAround(envelope, beatFrames[j]);
    return values;
}

std::vector<std::optional<double>> BarPhase::halfBarChanges() const
{
    const std::vector<Shape> shapes = beatShapes(beatFrames, bands, int(bands.rows()));
    const std::size_t half = std::size_t(std::max(beatsPerBar / 2, 1));
    std::vector<std::optional<double>> values(shapes.size());
    for (std::size_t j = heard() + half; j + half <= shapes.size(); ++j)
        values[j] = (meanShape(shapes, j, half) - meanShape(shapes, j - half, half)).norm();
    return values;
}

std::vector<std::optional<double>> BarPhase::changesFromBar() const
{
    const std::vector<Shape> shapes = beatShapes(beatFrames, bands, soundFrames);
    const std::size_t before = std::size_t(beatsPerBar - 1);
    std::vector<std::optional<double>> values(shapes.size());
    if (before == 0)
        return values;
    for (std::size_t j = heard() + before; j < shapes.size(); ++j)
        values[j] = (shapes[j] - meanShape(shapes, j - before, before)).norm();
    return values;
}

std::vector<double> BarPhase::evidence() const
{
    std::vector<double> sums(std::size_t(beatsPerBar), 0.0);
    const auto add = [&](const std::vector<std::optional<double>>& values, double weight) {
        const std::vector<double> standings = standing(values, beatsPerBar);
        for (std::size_t phase = 0; phase < sums.size(); ++phase)
            sums[phase] += weight * standings[phase];
    };
    add(accents(), accentWeight);
    add(halfBarChanges(), changeWeight);
    add(changesFromBar(), changeWeight);
    return sums;
}

int BarPhase::firstBeatPhase() const
{
    if (beatsPerBar <= 1)
        return 0;
    const int before = std::max(untrackedBeats, 0) % beatsPerBar;
    return (beatsPerBar - before) % beatsPerBar;
}

int BarPhase::strongest() const
{
    if (beatFrames.empty() || envelope.empty() || beatsPerBar <= 1)
        return firstBeatPhase();
    const std::vector<double> sums = evidence();
    // The first of the largest: on a tie the smaller phase wins.
    const int best = int(std::max_element(sums.begin(), sums.end()) - sums.begin());
    const int first = firstBeatPhase();
    return sums[std::size_t(first)] >= sums[std::size_t(best)] - firstBeatMargin ? first : best;
}

} // namespace zoetra
