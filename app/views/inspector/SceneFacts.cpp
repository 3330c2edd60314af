#include "app/views/inspector/SceneFacts.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::sceneFacts {

std::string layerCount(std::size_t layers)
{
    return "Scene \u00B7 " + numbers::counted(static_cast<long long>(layers), "layer", "layers");
}

std::string lengthText(double seconds) { return numbers::fixed(seconds, 2) + "s"; }

std::optional<long long> lengthChange(double delivered, long long currentBeats)
{
    if (!std::isfinite(delivered))
        return std::nullopt;
    const auto beats = static_cast<long long>(std::trunc(std::clamp(delivered, fewestBeats, mostBeats)));
    if (beats == currentBeats)
        return std::nullopt;
    return beats - currentBeats;
}

} // namespace zoetra::sceneFacts
