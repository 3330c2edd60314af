#include "kit/analysis/OnsetTiming.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zoetra::onsetTiming {
namespace {

/// Samples summed on each side of a candidate instant.
constexpr std::ptrdiff_t blockLength = 256;
/// The least rise, as the sum of two natural-log energy ratios (about 3 dB), that counts as the start of a sound.
const double clearRise = std::log(2.0);

/// Running sums of the squared signal and of its squared first difference.
struct EnergySums {
    std::vector<double> plain;
    std::vector<double> difference;

    EnergySums(std::span<const float> samples, std::ptrdiff_t begin, std::ptrdiff_t end)
    {
        plain.reserve(std::size_t(end - begin + 1));
        difference.reserve(std::size_t(end - begin + 1));
        plain.push_back(0.0);
        difference.push_back(0.0);
        for (std::ptrdiff_t n = begin; n < end; ++n) {
            const double x = samples[std::size_t(n)];
            const double previous = n > 0 ? samples[std::size_t(n - 1)] : 0.0;
            plain.push_back(plain.back() + x * x);
            difference.push_back(difference.back() + (x - previous) * (x - previous));
        }
    }

    /// (energy after ÷ energy before) at `i` samples past the start, each energy raised by `floor`.
    double ratio(const std::vector<double>& sum, std::ptrdiff_t i, double floor) const
    {
        const double after = sum[std::size_t(i + blockLength)] - sum[std::size_t(i)];
        const double before = sum[std::size_t(i)] - sum[std::size_t(i - blockLength)];
        return (after + floor) / (before + floor);
    }
};

struct Rise {
    std::ptrdiff_t at;
    /// The sum of the natural logs of both energy ratios.
    double strength;
};

/// The instant in [first, last] (sample indices) after which the energy rises most.
Rise steepestRise(std::span<const float> samples, std::ptrdiff_t first, std::ptrdiff_t last, double floor)
{
    const std::ptrdiff_t count = std::ptrdiff_t(samples.size());
    first = std::clamp(first, blockLength, count - blockLength);
    last = std::clamp(last, first, count - blockLength);
    const std::ptrdiff_t origin = first - blockLength;
    const EnergySums sums(samples, origin, last + blockLength);
    // A sound shorter than a block gives equal rises from where the block
    // first holds all of it up to where it starts: the last of them is the start.
    constexpr double sameRise = 1 - 1e-9;
    std::ptrdiff_t at = first;
    double best = 0;
    for (std::ptrdiff_t t = first; t <= last; ++t) {
        const std::ptrdiff_t i = t - origin;
        const double rise = sums.ratio(sums.plain, i, floor) * sums.ratio(sums.difference, i, floor);
        if (rise > best * sameRise) {
            at = t;
            best = std::max(rise, best);
        }
    }
    return {at, std::log(best)};
}

/// A block's energy far below the music's average, so that silence before a sound does not make every ratio endless.
double energyFloor(std::span<const float> samples)
{
    double sum = 0;
    for (const float x : samples)
        sum += double(x) * x;
    const double perSample = samples.empty() ? 0.0 : sum / double(samples.size());
    return std::max(1e-6 * perSample * blockLength, 1e-20);
}

} // namespace

std::vector<double> soundStarts(std::span<const float> samples, double sampleRate, std::span<const int> frames,
                                int frameLength, int hop)
{
    if (std::ptrdiff_t(samples.size()) < 2 * blockLength)
        return std::vector<double>(frames.size(), 0.0);
    const double floor = energyFloor(samples);
    std::vector<Rise> rises;
    std::vector<std::ptrdiff_t> clearOffsets;
    for (const int frame : frames) {
        const std::ptrdiff_t start = std::ptrdiff_t(frame) * hop;
        rises.push_back(steepestRise(samples, start, start + frameLength + hop, floor));
        if (rises.back().strength >= clearRise)
            clearOffsets.push_back(rises.back().at - start);
    }
    std::ptrdiff_t typicalOffset = frameLength / 2;
    if (!clearOffsets.empty()) {
        std::nth_element(clearOffsets.begin(), clearOffsets.begin() + std::ptrdiff_t(clearOffsets.size() / 2),
                         clearOffsets.end());
        typicalOffset = clearOffsets[clearOffsets.size() / 2];
    }
    std::vector<double> times;
    for (std::size_t j = 0; j < frames.size(); ++j) {
        const std::ptrdiff_t at =
            rises[j].strength >= clearRise ? rises[j].at : std::ptrdiff_t(frames[j]) * hop + typicalOffset;
        times.push_back(double(at) / sampleRate);
    }
    return times;
}

} // namespace zoetra::onsetTiming
