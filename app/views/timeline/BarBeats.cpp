#include "app/views/timeline/BarBeats.hpp"

#include <cmath>

namespace zoetra {
namespace {

long long wholeMilliseconds(double seconds) { return std::llround(seconds * 1000); }

} // namespace

BarBeats::BarBeats(const std::vector<double>& downbeats)
{
    for (double downbeat : downbeats)
        milliseconds_.insert(wholeMilliseconds(downbeat));
}

bool BarBeats::contains(double beat) const { return milliseconds_.contains(wholeMilliseconds(beat)); }

} // namespace zoetra
