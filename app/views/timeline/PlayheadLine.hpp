#pragma once

#include "app/views/timeline/SnapGuide.hpp"

#include <QWidget>

#include <optional>

namespace zoetra {

class AppModel;
class Playback;

/// The playhead over the layer rows, and the orange snap guide with its label
/// while a dragged layer edge sits on a beat. Takes no pointer input.
class PlayheadLine : public QWidget {
    Q_OBJECT
public:
    explicit PlayheadLine(const AppModel& model, QWidget* parent = nullptr);

    /// Repaints only the line's old and new places.
    void followPlayhead();
    void setGuide(std::optional<SnapGuide> guide);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QRectF> playheadBox() const;
    QSizeF guideLabelSize() const;

    const AppModel& model_;
    const Playback& playback_;
    std::optional<SnapGuide> guide_;
    std::optional<QRectF> paintedPlayhead_;
};

} // namespace zoetra
