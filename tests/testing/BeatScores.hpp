#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace zoetra::test {

/// How well detected beat times (ascending, in seconds) match known ones.
namespace beatScores {

/// Detected times that match a true time within `tolerance`, each used once.
inline int matches(const std::vector<double>& truth, const std::vector<double>& detected, double tolerance)
{
    int count = 0;
    std::size_t next = 0;
    for (double time : truth) {
        while (next < detected.size() && detected[next] < time - tolerance)
            ++next;
        if (next < detected.size() && std::abs(detected[next] - time) <= tolerance) {
            ++count;
            ++next;
        }
    }
    return count;
}

/// The harmonic mean of precision and recall of the matches within `tolerance`.
inline double fMeasure(const std::vector<double>& truth, const std::vector<double>& detected, double tolerance)
{
    const double hits = matches(truth, detected, tolerance);
    if (hits == 0)
        return 0;
    const double precision = hits / static_cast<double>(detected.size());
    const double recall = hits / static_cast<double>(truth.size());
    return 2 * precision * recall / (precision + recall);
}

/// The median distance from each true time to the nearest detected time
/// (infinite when nothing was detected).
inline double medianAbsoluteError(const std::vector<double>& truth, const std::vector<double>& detected)
{
    if (truth.empty() || detected.empty())
        return std::numeric_limits<double>::infinity();
    std::vector<double> errors;
    for (double time : truth) {
        const auto after = std::lower_bound(detected.begin(), detected.end(), time);
        double nearest = std::numeric_limits<double>::infinity();
        if (after != detected.end())
            nearest = *after - time;
        if (after != detected.begin())
            nearest = std::min(nearest, time - *(after - 1));
        errors.push_back(nearest);
    }
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    return errors[errors.size() / 2];
}

} // namespace beatScores
} // namespace zoetra::test
