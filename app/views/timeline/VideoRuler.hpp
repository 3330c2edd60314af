#pragma once

#include <QWidget>

namespace zoetra {

class Playback;
class ProjectTiming;
class Playback;

/// The ruler of seconds over the whole-video timeline: a tick and a label
/// every 1, 2 or 5 seconds (by the video's length) and the video playhead's
/// head. A press or drag pauses playback and seeks the video to the time under
/// the pointer, clamped to the video.
class VideoRuler : public QWidget {
    Q_OBJECT
public:
    explicit VideoRuler(const ProjectTiming& timing, Playback& playback, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void scrubTo(double x);

    const ProjectTiming& timing_;
    Playback& playback_;
};

} // namespace zoetra
