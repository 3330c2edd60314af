#include "kit/web/player/PreviewEvent.hpp"

#include "kit/core/json/HashCombine.hpp"

std::size_t std::hash<zoetra::LayerTypeInfo>::operator()(const zoetra::LayerTypeInfo& info) const noexcept
{
    std::size_t seed = std::hash<bool>{}(info.fill);
    zoetra::hashCombine(seed, info.params.size());
    for (const auto& param : info.params)
        zoetra::hashCombine(seed, std::hash<zoetra::ParamSpec>{}(param));
    return seed;
}
