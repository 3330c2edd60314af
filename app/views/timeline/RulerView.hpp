#pragma once

#include <QWidget>

#include <optional>

namespace zoetra {

class Playback;
class Selection;
class Playback;

/// The time ruler of the selected scene, in the header row above the layer
/// rows: beat and bar ticks, second labels, cue markers and the playhead's
/// head. A press anywhere on the widget scrubs from its first point, and so
/// does every move of the drag that follows (clamped to the scene's span). It draws from the model and
/// only reports scrubs; the panel turns them into model calls.
///
/// The widget reaches a little past its track on both sides, so that the head
/// at either end and a cue at the scene's end are drawn whole: the track, which
/// the scene's span fills, starts `leadingBleed` in and stops `trailingBleed`
/// before the right edge.
class RulerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int leadingBleed = 6;
    static constexpr int trailingBleed = 18;

    explicit RulerView(const Selection& selection, const Playback& playback, QWidget* parent = nullptr);

    /// Repaints only the head's old and new places.
    void followPlayhead();
    double trackWidth() const;

signals:
    /// A press or drag at this scene time (seconds, within the scene).
    void scrubbed(double sceneTime);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QRectF> headBox() const;
    void scrubTo(double x);

    const Selection& selection_;
    const Playback& playback_;
    std::optional<QRectF> paintedHead_;
    bool scrubbing_ = false;
};

} // namespace zoetra
