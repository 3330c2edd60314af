#pragma once

#include "kit/core/documents/DocumentChange.hpp"
#include "kit/media/MusicImporter.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

class Builds;
class DocumentWrites;
class EditHistory;
class FileChooser;
class Playback;
class OpenProject;

/// The open project's music: its waveform, the import and analysis of a new
/// song, and the user's edits of the analysis (removal, the video's start in
/// the song, the bar's first beat). Each edit is recorded as a project version
/// at once; a failure becomes the history's error.
///
/// The waveform follows the project's music analysis on every timing reload.
/// Confined to the main thread; a write that stores an equal value emits nothing.
class ProjectMusic : public QObject {
    Q_OBJECT

public:
    using Waveform = MusicImporter::Waveform;
    /// Imports a music file into a project folder (its copy, analysis and
    /// waveform); returns the documents it wrote; throws its failure.
    using Importer =
        std::function<QCoro::Task<DocumentChanges>(std::filesystem::path music, std::filesystem::path root)>;

    ProjectMusic(OpenProject& openProject, DocumentWrites& documents, EditHistory& history, Playback& playback,
                 Builds& builds, std::shared_ptr<FileChooser> fileChooser, Importer importer,
                 QObject* parent = nullptr);

    /// The extensions taken as music (lower case) when files are dropped or chosen.
    static std::vector<std::string> audioTypes();

    /// The open project's waveform; none without music.
    const std::optional<Waveform>& waveform() const { return waveform_; }
    /// True while a song is imported and analysed.
    bool analyzingMusic() const { return analyzingMusic_; }
    /// Done once no song is being added: the last import ended, with its
    /// version recorded, or its project was left.
    Completion<Done> importEnded() const { return importEnded_; }

    /// Asks for a music file ("Add Music") and imports it.
    void presentMusicPanel();
    /// Imports and analyses a music file in a task; refused without a project,
    /// and while one runs, with a word on the error line.
    void importMusic(std::filesystem::path file);
    void removeMusic();
    void setMusicOffset(double seconds);
    void shiftDownbeats(int beats);

    /// Imports the song of a video just created into its folder and shows it;
    /// a failure becomes the history's error and the video goes on without it.
    /// Ends with the project.
    QCoro::Task<void> importIntoNewVideo(std::filesystem::path music, std::filesystem::path folder);
    /// Before another project opens: its waveform goes and the outcome of an
    /// import still running is not shown.
    void leave();

signals:
    void waveformChanged();
    void analyzingMusicChanged();

private:
    void setWaveform(std::optional<Waveform> value);
    void setAnalyzingMusic(bool value);

    /// The waveform is read again only when none is loaded or the analysis changed.
    void followAnalysis(bool musicChanged);
    GuardedTask<> chooseMusic(TaskGuard alive);
    /// Runs while this object lives; shows its outcome only while `project` is the open one.
    GuardedTask<> runMusicImport(std::filesystem::path file, std::filesystem::path root, TaskGuard alive,
                                 TaskGuard project);
    GuardedTask<> runNewVideoImport(std::filesystem::path music, std::filesystem::path folder, TaskGuard project);

    OpenProject& openProject_;
    DocumentWrites& documents_;
    EditHistory& history_;
    Playback& playback_;
    Builds& builds_;
    std::shared_ptr<FileChooser> fileChooser_;
    Importer importer_;
    std::optional<Waveform> waveform_;
    bool analyzingMusic_ = false;
    Completion<Done> importEnded_ = [] {
        Completion<Done> none;
        none.resolve({});
        return none;
    }();
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
    /// The open project's work: leaving it cancels it.
    TaskSlot projectWork_;
    TaskGuard projectAlive_ = projectWork_.start();
};

} // namespace zoetra
