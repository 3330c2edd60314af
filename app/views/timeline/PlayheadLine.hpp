#pragma once

#include "app/views/timeline/SnapGuide.hpp"

#include <QWidget>

#include <optional>

namespace zoetra {

class Playback;
class Selection;
class Playback;

/// The playhead over the layer rows, and the orange snap guide with its label
/// while a dragged layer edge sits on a beat. Takes no pointer input.
class PlayheadLine : public QWidget {
    Q_OBJECT
public:
    explicit PlayheadLine(const Selection& selection, const Playback& playback, QWidget* parent = nullptr);

    /// Repaints only the line's old and new places.
    void followPlayhead();
    void setGuide(std::optional<SnapGuide> guide);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QRectF> playheadBox() const;
    QSizeF guideLabelSize() const;

    const Selection& selection_;
    const Playback& playback_;
    std::optional<SnapGuide> guide_;
    std::optional<QRectF> paintedPlayhead_;
};

} // namespace zoetra
