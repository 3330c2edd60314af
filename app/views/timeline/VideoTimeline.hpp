#pragma once

#include <QWidget>

class QLabel;

namespace zoetra {

class Builds;
class EditorNavigation;
class MusicLane;
class Playback;
class ProjectMusic;
class OpenProject;
class Selection;
class VideoRuler;
class VideoScenesStrip;

/// The whole video on one time axis, shown by the timeline panel in
/// whole-video mode: the header with "Scenes" and the ruler of seconds, the
/// music lane with its phrases (while there is a waveform), and the row of
/// scene blocks with its caption ("3 scenes · 10.50s"). Pressing or dragging
/// on the ruler or the blocks moves the video time; a double-click on a block
/// opens that scene. It holds no state of its own.
class VideoTimeline : public QWidget {
    Q_OBJECT
public:
    /// The model's concerns the video's timeline draws from and acts through.
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        Playback& playback;
        EditorNavigation& navigation;
        ProjectMusic& music;
        const Builds& builds;
    };

    explicit VideoTimeline(const Concerns& concerns, QWidget* parent = nullptr);

    /// Shows the model again: caption, and the music lane only with a waveform.
    void refresh();

    VideoRuler& ruler() const { return *ruler_; }
    VideoScenesStrip& scenesStrip() const { return *strip_; }
    MusicLane& musicLane() const { return *musicLane_; }
    QLabel& caption() const { return *caption_; }

private:
    QWidget* makeHeaderRow();
    QWidget* makeStripRow();

    Concerns concerns_;
    VideoRuler* ruler_;
    VideoScenesStrip* strip_;
    MusicLane* musicLane_;
    QWidget* musicDivider_;
    QLabel* caption_;
};

} // namespace zoetra
