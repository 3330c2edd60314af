#pragma once

#include "kit/core/timing/LayerRef.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// What the editor has selected: a scene of the timeline, a layer of that
/// scene and the layer's bounds on the stage. The layer always belongs to the
/// selected scene and the bounds to the selected layer: a new scene drops the
/// layer, and no layer means no bounds.
///
/// It owns none of the scenes: every query asks its `Scenes` again, so a
/// timing reload takes effect at once. Confined to the main thread; a write
/// that stores an equal value emits nothing.
class Selection : public QObject {
    Q_OBJECT

public:
    /// The resolved scenes of the open project, in timeline order.
    using Scenes = std::function<const std::vector<ResolvedScene>&()>;

    explicit Selection(Scenes scenes, QObject* parent = nullptr);

    /// The selected scene's id; it may name a scene the timing does not hold.
    const std::optional<std::string>& sceneId() const { return sceneId_; }
    /// The selected layer with its list; a ref given by id alone is pinned to
    /// the list of the layer it names in the selected scene when it is selected.
    const std::optional<LayerRef>& layerRef() const { return layer_; }
    /// The selected layer's id.
    std::optional<std::string> layerId() const;
    /// The selected layer's bounds as the preview reports them.
    const std::optional<QRectF>& rect() const { return rect_; }

    /// The first resolved scene with the selected id; null when there is none.
    const ResolvedScene* scene() const;
    /// The selected layer of the selected scene; null when there is none.
    const ResolvedScene::Layer* layer() const;
    /// The layer `ref` names in the selected scene; null when there is none.
    const ResolvedScene::Layer* layerInScene(const LayerRef& ref) const;

    /// Selects a scene, or none; a different scene drops the layer and its
    /// bounds. Returns whether the scene changed.
    bool selectScene(std::optional<std::string> sceneId);
    /// Selects a layer of the selected scene, or none (which drops the
    /// bounds too). Returns whether the layer changed.
    bool selectLayer(std::optional<LayerRef> layer);
    /// Drops the layer and its bounds.
    void clearLayerSelection();
    /// The preview's report of a layer's bounds; taken only while `layer`
    /// is the selected layer (the same id in the same list), since a report may
    /// come after the selection moved on.
    void showBounds(const LayerRef& layer, std::optional<QRectF> rect);

signals:
    void sceneIdChanged();
    void layerChanged();
    void rectChanged();

private:
    void setSceneId(std::optional<std::string> value);
    void setLayer(std::optional<LayerRef> value);
    void setRect(std::optional<QRectF> value);

    Scenes scenes_;
    std::optional<std::string> sceneId_;
    std::optional<LayerRef> layer_;
    std::optional<QRectF> rect_;
};

} // namespace zoetra
