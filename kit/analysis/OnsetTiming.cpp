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
/// A block's energy below this share of the loudest block is silence (−30 dB).
constexpr double quietShare = 1e-3;
/// Samples over which the first audible moment of a sound is looked for.
constexpr std::ptrdiff_t glimpseLength = 16;
/// The share of the loudest glimpse's energy at which a sound is audible (−20 dB).
constexpr double audibleShare = 1e-2;

/// Running sums of the squared signal and of its squared first difference,
/// silence before the first sample.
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
            const double x = n >= 0 ? samples[std::size_t(n)] : 0.0;
            const double previous = n > 0 ? samples[std::size_t(n - 1)] : 0.0;
            plain.push_back(plain.back() + x * x);
            difference.push_back(difference.back() + (x - previous) * (x - previous));
        }
    }

    /// (energy after ÷ energy before) at `i` samples past the sums' start, each energy raised by `floor`.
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

/// The largest energy of a block that starts at `i` … `last` samples past the sums' start.
double loudestBlock(const std::vector<double>& sum, std::ptrdiff_t i, std::ptrdiff_t last, std::ptrdiff_t length)
{
    double loudest = 0;
    for (; i <= last; ++i)
        loudest = std::max(loudest, sum[std::size_t(i + length)] - sum[std::size_t(i)]);
    return loudest;
}

/// The instant in [first, last] (sample indices) after which the energy rises most.
Rise steepestRise(const EnergySums& sums, std::ptrdiff_t origin, std::ptrdiff_t first, std::ptrdiff_t last)
{
    // Energy far below the sound counts as silence, so that the faint ringing a
    // resampler leaves before a click does not start it early.
    const auto floorOf = [&](const std::vector<double>& sum) {
        return std::max(quietShare * loudestBlock(sum, first - origin, last - origin, blockLength), 1e-20);
    };
    const double plainFloor = floorOf(sums.plain);
    const double differenceFloor = floorOf(sums.difference);
    // A sound shorter than a block gives equal rises from where the block
    // first holds all of it up to where it starts: the last of them is the start.
    constexpr double sameRise = 1 - 1e-9;
    std::ptrdiff_t at = first;
    double best = 0;
    for (std::ptrdiff_t t = first; t <= last; ++t) {
        const std::ptrdiff_t i = t - origin;
        const double rise = sums.ratio(sums.plain, i, plainFloor) * sums.ratio(sums.difference, i, differenceFloor);
        if (rise > best * sameRise) {
            at = t;
            best = std::max(rise, best);
        }
    }
    return {at, std::log(best)};
}

/// Where the sound that rises at `rise` reaches a tenth of its loudest (in
/// amplitude; a hundredth in energy) within the block after it: the rise of the
/// block ratios is only as sharp as a block is short. The first glimpse that
/// loud may start up to a glimpse before the sound: the sound starts at the
/// glimpse's first sample that carries its share of that energy (one must).
std::ptrdiff_t firstAudible(const EnergySums& sums, std::ptrdiff_t origin, std::ptrdiff_t rise)
{
    const std::ptrdiff_t i = rise - origin;
    const std::ptrdiff_t last = i + blockLength - glimpseLength;
    const double audible = audibleShare * loudestBlock(sums.plain, i, last, glimpseLength);
    const auto energy = [&](std::ptrdiff_t k, std::ptrdiff_t length) {
        return sums.plain[std::size_t(k + length)] - sums.plain[std::size_t(k)];
    };
    for (std::ptrdiff_t k = i; k <= last; ++k) {
        if (energy(k, glimpseLength) < audible)
            continue;
        for (std::ptrdiff_t n = k; n < k + glimpseLength; ++n)
            if (energy(n, 1) * glimpseLength >= audible)
                return rise + (n - i);
        return rise + (k - i);
    }
    return rise;
}

/// The start of the sound that rises most in [first, last] (sample indices).
Rise soundStart(std::span<const float> samples, std::ptrdiff_t first, std::ptrdiff_t last)
{
    const std::ptrdiff_t count = std::ptrdiff_t(samples.size());
    first = std::clamp(first, std::ptrdiff_t(0), count - blockLength);
    last = std::clamp(last, first, count - blockLength);
    const std::ptrdiff_t origin = first - blockLength;
    const EnergySums sums(samples, origin, last + blockLength);
    const Rise rise = steepestRise(sums, origin, first, last);
    return {firstAudible(sums, origin, rise.at), rise.strength};
}

} // namespace

std::vector<double> soundStarts(std::span<const float> samples, double sampleRate, std::span<const int> frames,
                                int frameLength, int hop)
{
    if (std::ptrdiff_t(samples.size()) < 2 * blockLength)
        return std::vector<double>(frames.size(), 0.0);
    std::vector<Rise> rises;
    std::vector<std::ptrdiff_t> clearOffsets;
    for (const int frame : frames) {
        const std::ptrdiff_t start = std::ptrdiff_t(frame) * hop;
        rises.push_back(soundStart(samples, start, start + frameLength + hop));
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
