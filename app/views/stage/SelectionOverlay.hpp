#pragma once

#include "app/views/stage/SelectionDrags.hpp"
#include "app/views/stage/SelectionPlan.hpp"

#include <QWidget>

#include <optional>

namespace zoetra {

/// The selected layer's box over the live preview: a move area, four corner
/// handles that scale, a knob on a stem that rotates, and pink centre guides
/// while a move snaps. It fills its parent (the stage) but takes the pointer
/// only on those parts, so clicks elsewhere reach the page below. Each change
/// of a drag is reported at once; the overlay changes nothing itself.
///
///   overlay->present(model.selection().rect(), {1920, 1080}, layer);
///   connect(overlay, &SelectionOverlay::moved, [&](QPointF to) { model.layerEdits().move(id, to); });
///
/// Modifiers come from the mouse events: Ctrl (the Mac's Command) turns
/// snapping off, Shift turns in steps of 15°.
class SelectionOverlay : public QWidget {
    Q_OBJECT
public:
    /// The selected layer's position and transform, in video units and degrees.
    struct Layer {
        QPointF position;
        double scale = 1;
        double rotation = 0;
        friend bool operator==(const Layer&, const Layer&) = default;
    };

    static constexpr const char* rotateTip = "Drag to rotate \u00B7 Shift snaps to 15\u00B0";

    explicit SelectionOverlay(QWidget* parent);

    /// The layer's box (fractions of the stage), the video's size in units, and
    /// the layer; the box shows only with both a box and a layer.
    void present(std::optional<QRectF> rect, QSizeF stageSize, std::optional<Layer> layer);
    bool showsBox() const { return rect_ && layer_; }
    selectionDrags::Guides guides() const { return guides_; }
    /// The box in the overlay's points (the layer's bounds grown by 6).
    QRectF box() const;

signals:
    void moved(QPointF position);
    void scaled(double scale);
    void rotated(double degrees);
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void dragChanged(QPointF location, Qt::KeyboardModifiers modifiers);
    void endDrag();
    void setGuides(selectionDrags::Guides guides);
    void followPointer(QPointF location);
    void updateMask();

    std::optional<QRectF> rect_;
    QSizeF stageSize_;
    std::optional<Layer> layer_;

    using Part = selectionPlan::Part;
    /// The part pressed, where, and whether the pointer has moved the 1 point that starts a drag.
    Part pressed_ = Part::none;
    QPointF pressedAt_;
    bool dragging_ = false;
    /// What each drag started from, kept from its first change to its end.
    std::optional<QPointF> dragOrigin_;
    std::optional<double> startScale_;
    std::optional<double> startRotation_;
    selectionDrags::Guides guides_;
};

} // namespace zoetra
