#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace zoetra {

/// The 5-point strip along the timeline panel's top edge, with a divider line
/// on top and the up-down resize cursor. A drag (from 1 point on, measured in
/// window coordinates, so the moving panel does not disturb it) reports the
/// height it gives: the height when the drag began minus the vertical
/// movement, within [120, 520] (dragging up makes the panel taller).
class ResizeHandle : public QWidget {
    Q_OBJECT
public:
    /// `height` reads the panel's current height when a drag begins.
    explicit ResizeHandle(std::function<double()> height, QWidget* parent = nullptr);

signals:
    void heightDragged(double height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<double()> height_;
    std::optional<QPointF> pressedAt_;
    /// The height at which the current drag began; none between drags.
    std::optional<double> start_;
};

} // namespace zoetra
