#pragma once

#include "app/views/timeline/LayerBarDrag.hpp"
#include "app/views/timeline/SnapGuide.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QWidget>

#include <functional>
#include <optional>

namespace zoetra {

class BeatSnap;
class EditorNavigation;
class LayerEdits;

/// The lane of a layer's row with the layer's bar in it. A press near either
/// end of the bar trims that end, elsewhere it moves the whole window; every
/// change of the drag retimes the layer through the model at once (one
/// history entry per drag, by the model's checkpoint wait) and publishes the
/// snap guide while the moving edge sits on a beat. A locked layer's bar
/// ignores the pointer. Presses beside the bar are left to the row.
///
/// The widget reaches over the row's trailing margin as well, where a layer
/// that starts after the scene's end shows as a stub; the lane that the scene
/// fills is the widget less that margin.
class LayerBar : public QWidget {
    Q_OBJECT
public:
    using PublishGuide = std::function<void(std::optional<SnapGuide>)>;

    /// The model's concerns the bar acts through.
    struct Concerns {
        EditorNavigation& navigation;
        LayerEdits& layerEdits;
        BeatSnap& beatSnap;
    };

    LayerBar(const Concerns& concerns, PublishGuide publishGuide, QWidget* parent = nullptr);

    /// Shows `layer` in a lane standing for `duration` seconds; a drag in progress goes on.
    void showLayer(const ResolvedScene::Layer& layer, double duration, bool selected);

    /// The drawn bar in the lane; none in a scene without length.
    std::optional<layerBar::Geometry> geometry() const;
    /// The width that the scene's duration fills: the widget less the trailing margin.
    double laneWidth() const;
    const std::optional<layerBar::Mode>& hoverMode() const { return hoverMode_; }
    const std::optional<layerBar::Drag>& drag() const { return drag_; }

signals:
    /// A press on the bar was let go without dragging.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hover(QPointF point);
    void dragTo(QPointF point, Qt::KeyboardModifiers modifiers);
    void paintBar(QPainter& painter, const layerBar::Geometry& bar) const;
    void paintHandles(QPainter& painter, const QRectF& box) const;

    Concerns concerns_;
    PublishGuide publishGuide_;
    ResolvedScene::Layer layer_;
    double duration_ = 1;
    bool selected_ = false;
    std::optional<QPointF> press_;
    std::optional<layerBar::Drag> drag_;
    std::optional<layerBar::Mode> hoverMode_;
};

} // namespace zoetra
