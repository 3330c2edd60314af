#pragma once

#include "kit/core/documents/LayerFields.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

namespace zoetra {

/// The member of a resolved layer that holds one of the common fields.
constexpr double ResolvedScene::Layer::* resolvedMember(LayerField field)
{
    switch (field) {
    case LayerField::x: return &ResolvedScene::Layer::x;
    case LayerField::y: return &ResolvedScene::Layer::y;
    case LayerField::scale: return &ResolvedScene::Layer::scale;
    case LayerField::rotation: return &ResolvedScene::Layer::rotation;
    case LayerField::opacity: return &ResolvedScene::Layer::opacity;
    }
    return &ResolvedScene::Layer::x;
}

} // namespace zoetra
