#pragma once

#include <QWidget>

namespace zoetra {

class Playback;
class OpenProject;
class Playback;

/// The ruler of seconds over the whole-video timeline: a tick and a label
/// every 1, 2 or 5 seconds (by the video's length) and the video playhead's
/// head. A press or drag pauses playback and seeks the video to the time under
/// the pointer, clamped to the video.
class VideoRuler : public QWidget {
    Q_OBJECT
public:
    explicit VideoRuler(const OpenProject& openProject, Playback& playback, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void scrubTo(double x);

    const OpenProject& openProject_;
    Playback& playback_;
};

} // namespace zoetra
