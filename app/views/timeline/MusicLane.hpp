#pragma once

#include <QWidget>

#include <functional>
#include <utility>

class QLabel;

namespace zoetra {

class ProjectMusic;
class OpenProject;
class Selection;

/// The project's music under a window of video time: in its name column the
/// track's name and tempo, in its track the waveform as thin pink bars and a
/// line where each phrase starts; with phrase bands on (the whole-video
/// timeline) each wide enough phrase as a tinted band with its name. It draws
/// nothing in its track without both a waveform and a music analysis. It only
/// reads the music, the timing and the selection.
///
///   new MusicLane(music, openProject, selection, false, [&model] { return sceneWindow(model); });
class MusicLane : public QWidget {
    Q_OBJECT
public:
    /// The stretch of video seconds the track shows, asked on every redraw.
    using Window = std::function<std::pair<double, double>()>;

    static constexpr int heightWithPhrases = 46;
    static constexpr int heightWithoutPhrases = 34;

    MusicLane(const ProjectMusic& music, const OpenProject& openProject, const Selection& selection, bool showPhrases,
              Window window, QWidget* parent = nullptr);

    /// Reads the title and tempo again and redraws the track.
    void refresh();
    QLabel& trackTitle() const { return *title_; }
    QLabel& tempo() const { return *tempo_; }
    /// The track's canvas, right of the name column.
    QWidget& track() const { return *track_; }

private:
    class Track;

    const OpenProject& openProject_;
    QLabel* title_;
    QLabel* tempo_;
    QWidget* track_;
};

} // namespace zoetra
