#include "app/model/Selection.hpp"

#include <algorithm>

namespace zoetra {

Selection::Selection(Scenes scenes, QObject* parent) : QObject(parent), scenes_(std::move(scenes)) {}

std::optional<std::string> Selection::layerId() const
{
    return layer_ ? std::optional(layer_->id) : std::nullopt;
}

const ResolvedScene* Selection::scene() const
{
    if (!sceneId_)
        return nullptr;
    const std::vector<ResolvedScene>& scenes = scenes_();
    const auto found = std::find_if(scenes.begin(), scenes.end(),
                                    [this](const ResolvedScene& scene) { return scene.sceneId == *sceneId_; });
    return found == scenes.end() ? nullptr : &*found;
}

const ResolvedScene::Layer* Selection::layer() const { return layer_ ? layerInScene(*layer_) : nullptr; }

const ResolvedScene::Layer* Selection::layerInScene(const LayerRef& ref) const
{
    const ResolvedScene* selected = scene();
    return selected ? ref.in(*selected) : nullptr;
}

bool Selection::selectScene(std::optional<std::string> sceneId)
{
    if (sceneId == sceneId_)
        return false;
    clearLayerSelection();
    setSceneId(std::move(sceneId));
    return true;
}

bool Selection::selectLayer(std::optional<LayerRef> layer)
{
    if (layer && !layer->wholeVideo)
        if (const ResolvedScene::Layer* found = layerInScene(*layer))
            layer = LayerRef::of(*found);
    const bool changes = layer != layer_;
    const bool none = !layer;
    setLayer(std::move(layer));
    if (none)
        setRect(std::nullopt);
    return changes;
}

void Selection::clearLayerSelection()
{
    setLayer(std::nullopt);
    setRect(std::nullopt);
}

void Selection::showBounds(const LayerRef& layer, std::optional<QRectF> rect)
{
    if (!layer_ || layer_->id != layer.id)
        return;
    // A report that names no list (an older page) is taken for the layer of that id.
    if (!layer.wholeVideo || !layer_->wholeVideo || layer.wholeVideo == layer_->wholeVideo)
        setRect(rect);
}

void Selection::setSceneId(std::optional<std::string> value)
{
    if (value == sceneId_)
        return;
    sceneId_ = std::move(value);
    emit sceneIdChanged();
}

void Selection::setLayer(std::optional<LayerRef> value)
{
    if (value == layer_)
        return;
    layer_ = std::move(value);
    emit layerChanged();
}

void Selection::setRect(std::optional<QRectF> value)
{
    if (value == rect_)
        return;
    rect_ = value;
    emit rectChanged();
}

} // namespace zoetra
