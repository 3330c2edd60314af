#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>

namespace zoetra {

/// One layer of a scene, named by its id and the list that holds it: the
/// scene's own layers (its scene.json) or the whole video's (timeline.json).
/// The two lists may each hold a layer with the same id; those are different
/// layers in different files, and a view that shows one of them names it with
/// its list. A ref made from an id alone names the scene's own layer when the
/// scene has one, else the whole-video layer: the first the scene lists.
///
///   model.toggleHidden(LayerRef::of(layer));   // exactly the row's layer
///   model.select("title");                     // whichever "title" comes first
struct LayerRef {
    std::string id;
    /// Whether the layer is a whole-video layer; none: whichever comes first.
    std::optional<bool> wholeVideo;

    LayerRef(std::string layerId, std::optional<bool> isWholeVideo = std::nullopt)
        : id(std::move(layerId)), wholeVideo(isWholeVideo)
    {
    }
    LayerRef(const char* layerId) : id(layerId) {}

    /// The ref of exactly this layer of a resolved scene.
    static LayerRef of(const ResolvedScene::Layer& layer) { return {layer.id, layer.global}; }

    /// Whether `layer` has this id and, when the ref says so, lies in its list.
    bool names(const ResolvedScene::Layer& layer) const
    {
        return layer.id == id && (!wholeVideo || layer.global == *wholeVideo);
    }

    /// The layer this ref names in `scene` (the first), or nullptr.
    const ResolvedScene::Layer* in(const ResolvedScene& scene) const
    {
        for (const ResolvedScene::Layer& layer : scene.layers)
            if (names(layer))
                return &layer;
        return nullptr;
    }

    friend bool operator==(const LayerRef&, const LayerRef&) = default;
};

} // namespace zoetra
