#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace zoetra {
class ProjectMusic;
class OpenProject;
class SettingsStore;
class EllipsisMenu;
class InspectorSection;
class ScrubField;

/// The content of the "Music" section. With music: the track's name and
/// summary, a menu to replace or remove it, where in the song the video
/// starts, and the two buttons that move the bar's first beat. Without music:
/// one button that adds a song. Every change is one model operation that
/// records a project version at once.
class MusicFields : public QWidget {
    Q_OBJECT
public:
    MusicFields(ProjectMusic& music, const OpenProject& openProject, QWidget* parent = nullptr);

    /// Shows the project's music analysis as now loaded.
    void refresh();

    bool showsMusic() const;
    QLabel* trackName() const { return track_; }
    QLabel* summary() const { return summary_; }
    EllipsisMenu* menu() const { return menu_; }
    ScrubField* startField() const { return start_; }
    QAbstractButton* addMusicButton() const { return add_; }

private:
    QWidget* withMusic();

    ProjectMusic& music_;
    const OpenProject& openProject_;
    QLabel* track_;
    QLabel* summary_;
    EllipsisMenu* menu_;
    ScrubField* start_;
    QAbstractButton* earlier_;
    QAbstractButton* later_;
    QAbstractButton* add_;
    QWidget* musicFace_;
};

/// The scene inspector's collapsible "Music" section.
class MusicSection : public QWidget {
    Q_OBJECT
public:
    MusicSection(ProjectMusic& music, const OpenProject& openProject, SettingsStore& settings,
                 QWidget* parent = nullptr);

    void refresh();
    /// The section's content; null while it is closed.
    MusicFields* fields() const;

private:
    InspectorSection* section_;
};

} // namespace zoetra
