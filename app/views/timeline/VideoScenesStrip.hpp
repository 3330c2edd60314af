#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QWidget>

namespace zoetra {

class Builds;
class EditorNavigation;
class Playback;
class OpenProject;

/// The scenes of the whole video as one painted strip doing its own hit
/// testing: a block per scene at its place and length (its background, its
/// thumbnail, its name on wide enough blocks, an accent border on the scene
/// under the video time), a mark over every transition's overlap, and the
/// video playhead. A press or drag anywhere pauses playback and seeks the
/// video (marks and the playhead take no clicks); a double-click on a block
/// opens that scene for editing; hovering a block names it in a tooltip.
class VideoScenesStrip : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the strip draws from and acts through.
    struct Concerns {
        const OpenProject& openProject;
        Playback& playback;
        EditorNavigation& navigation;
        const Builds& builds;
    };

    explicit VideoScenesStrip(const Concerns& concerns, QWidget* parent = nullptr);

    /// "Double-click to edit " and the name of the scene whose block is under `point`; empty between blocks.
    QString toolTipAt(QPointF point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double length() const;
    void scrubTo(double x);
    void paintBlock(QPainter& painter, const ResolvedScene& scene, const QRectF& box, bool current) const;

    Concerns concerns_;
    Playback& playback_;
};

} // namespace zoetra
