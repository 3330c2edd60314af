#include "kit/analysis/OnsetAccents.hpp"

#include <algorithm>
#include <cstddef>

namespace zoetra::onsetAccents {
namespace {

/// The onset's frame and the six after it: the frame's window spans four hops,
/// and a drum reaches its loudest about two frames after it starts.
constexpr std::ptrdiff_t attackFrames = 7;
/// Frames on each side over which the music's loudness is averaged (1.5 s at 22,050 Hz).
constexpr std::ptrdiff_t surroundingFrames = 128;

/// Running sums of `values`: sums[i] is the sum of the first i values.
std::vector<double> runningSums(std::span<const float> values)
{
    std::vector<double> sums(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        sums[i + 1] = sums[i] + values[i];
    return sums;
}

} // namespace

std::vector<float> weighted(std::span<const float> envelope, std::span<const float> loudness)
{
    const std::ptrdiff_t count = std::ptrdiff_t(std::min(envelope.size(), loudness.size()));
    const std::vector<double> sums = runningSums(loudness.first(std::size_t(count)));
    std::vector<float> accents(std::size_t(count), 0.0f);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (envelope[i] <= 0)
            continue;
        const auto attack = loudness.begin() + i;
        const float loudest = *std::max_element(attack, attack + std::min(attackFrames, count - i));
        const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(i - surroundingFrames, 0);
        const std::ptrdiff_t end = std::min(i + surroundingFrames + 1, count);
        const double surrounding = (sums[std::size_t(end)] - sums[std::size_t(begin)]) / double(end - begin);
        if (surrounding > 0)
            accents[i] = float(envelope[i] * loudest / surrounding);
    }
    const float largest = accents.empty() ? 0.0f : *std::max_element(accents.begin(), accents.end());
    if (largest > 0)
        for (float& accent : accents)
            accent /= largest;
    return accents;
}

} // namespace zoetra::onsetAccents
