#include "kit/core/timing/BeatGrid.hpp"

#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/documents/DocumentWriting.hpp"
#include "kit/core/json/JSONValue.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {

std::optional<std::size_t> beatNear(const std::vector<double>& beats, double t)
{
    if (beats.empty())
        return std::nullopt;
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < beats.size(); ++i)
        if (std::abs(beats[i] - t) < std::abs(beats[nearest] - t))
            nearest = i;
    return std::abs(beats[nearest] - t) < onBeatSeconds ? std::optional(nearest) : std::nullopt;
}

BeatGrid BeatGrid::fixed(double bpm, double offset, long long beatsPerBar, double duration)
{
    BeatGrid grid;
    if (!std::isfinite(bpm) || bpm <= 0 || !std::isfinite(offset) || std::isnan(duration) || offset > duration)
        return grid;
    const double length = 60.0 / bpm;
    const double steps = std::ceil((duration - offset) / length);
    // An offset just before the duration can make the quotient round to -0.
    const long long count = std::isfinite(steps) ? static_cast<long long>(std::min(std::max(steps, 0.0) + 1, double(maxBeats)))
                                                 : maxBeats;
    grid.beats.reserve(static_cast<std::size_t>(count));
    for (long long k = 0; k < count; ++k) {
        grid.beats.push_back(offset + length * static_cast<double>(k));
        if (beatsPerBar >= 1 && k % beatsPerBar == 0)
            grid.downbeats.push_back(grid.beats.back());
    }
    return grid;
}

BeatGrid BeatGrid::fromJSON(const JSONValue& value, const std::string& path)
{
    const DocumentReader reader(value, path);
    return BeatGrid{reader.required("beats").doubles(), reader.required("downbeats").doubles()};
}

JSONValue BeatGrid::toJSON() const
{
    JSONValue result = JSONValue(JSONValue::Object{});
    result.set("beats", jsonArray(beats));
    result.set("downbeats", jsonArray(downbeats));
    return result;
}

} // namespace zoetra
