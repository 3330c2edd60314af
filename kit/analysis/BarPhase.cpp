#include "kit/analysis/BarPhase.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace zoetra {
namespace {

/// How far ahead in loudness a phase must be to start the bar on loudness
/// alone. Clicks twice as loud as the others lead by at least 11 %; clicks of
/// one loudness differ by up to 5 % with where they fall on the frame grid.
constexpr double clearLead = 1.075;

/// The onsets within three frames of `frame`, added up: a rise split over two
/// frames (as the frame grid falls) counts as much as one in a single frame.
float onsetAround(std::span<const float> envelope, int frame)
{
    const int last = static_cast<int>(envelope.size()) - 1;
    const auto begin = envelope.begin() + std::max(frame - 3, 0);
    const auto end = envelope.begin() + std::min(frame + 3, last) + 1;
    return std::accumulate(begin, end, 0.0f);
}

/// The first of the largest values.
int largest(const std::vector<double>& values)
{
    return static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin());
}

using Shape = Eigen::RowVectorXf;

/// The spectrum of each beat: its band energies averaged from its frame up to the
/// next beat's, less their mean, so that only the balance of the bands counts.
std::vector<Shape> beatShapes(std::span<const int> beatFrames, const FrameMatrix& bands)
{
    std::vector<Shape> shapes;
    const int rows = static_cast<int>(bands.rows());
    for (std::size_t j = 0; j < beatFrames.size(); ++j) {
        const int begin = std::min(beatFrames[j], rows - 1);
        const int next = j + 1 < beatFrames.size() ? beatFrames[j + 1]
                         : j > 0                   ? 2 * beatFrames[j] - beatFrames[j - 1]
                                                   : rows;
        const int end = std::min(next, rows);
        Shape shape = bands.middleRows(begin, std::max(end - begin, 1)).colwise().mean();
        shape.array() -= shape.mean();
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

/// The mean spectrum of the `beatsPerBar` − 1 beats before beat `j`, what would
/// be its bar so far if it were the bar's last beat (a bar has two beats or
/// more, and that many beats precede `j`).
Shape sinceBarLine(const std::vector<Shape>& shapes, std::size_t j, int beatsPerBar)
{
    const std::size_t others = std::size_t(beatsPerBar - 1);
    Shape mean = Shape::Zero(shapes[j].size());
    for (std::size_t k = j - others; k < j; ++k)
        mean += shapes[k];
    return mean / static_cast<float>(others);
}

} // namespace

std::vector<double> BarPhase::loudness() const
{
    std::vector<double> sums(beatsPerBar, 0.0);
    std::vector<double> counts(beatsPerBar, 0.0);
    for (std::size_t j = 0; j < beatFrames.size(); ++j) {
        sums[j % beatsPerBar] += 2.0 * onsetAround(lowEnvelope, beatFrames[j]) + onsetAround(envelope, beatFrames[j]);
        counts[j % beatsPerBar] += 1;
    }
    for (int phase = 0; phase < beatsPerBar; ++phase)
        sums[phase] /= std::max(counts[phase], 1.0);
    return sums;
}

std::vector<double> BarPhase::pitch() const
{
    const std::vector<Shape> shapes = beatShapes(beatFrames, bands);
    Shape overall = Shape::Zero(bands.cols());
    std::vector<Shape> phaseMeans(beatsPerBar, Shape::Zero(bands.cols()));
    std::vector<double> counts(beatsPerBar, 0.0);
    std::vector<double> change(beatsPerBar, 0.0);
    std::vector<double> changeCounts(beatsPerBar, 0.0);
    // Only a beat with a whole bar before it tells how it differs from that
    // bar: the music's first beat, with nothing before it, would score its phase
    // down, and its second, set against one beat alone, would score its phase up.
    const std::size_t beatsBefore = std::size_t(beatsPerBar - 1);
    for (std::size_t j = 0; j < shapes.size(); ++j) {
        const std::size_t phase = j % beatsPerBar;
        overall += shapes[j] / static_cast<float>(shapes.size());
        phaseMeans[phase] += shapes[j];
        counts[phase] += 1;
        if (beatsBefore > 0 && j >= beatsBefore) {
            change[phase] += (shapes[j] - sinceBarLine(shapes, j, beatsPerBar)).norm();
            changeCounts[phase] += 1;
        }
    }
    std::vector<double> scores(beatsPerBar, 0.0);
    for (int phase = 0; phase < beatsPerBar; ++phase) {
        if (counts[phase] == 0)
            continue;
        const Shape mean = phaseMeans[phase] / static_cast<float>(counts[phase]);
        scores[phase] = change[phase] / std::max(changeCounts[phase], 1.0) + (mean - overall).norm();
    }
    return scores;
}

int BarPhase::strongest() const
{
    const std::vector<double> accents = loudness();
    const int loudest = largest(accents);
    std::vector<double> others = accents;
    others.erase(others.begin() + loudest);
    const bool clear = others.empty() || accents[loudest] > clearLead * *std::max_element(others.begin(), others.end());
    return clear ? loudest : largest(pitch());
}

} // namespace zoetra
