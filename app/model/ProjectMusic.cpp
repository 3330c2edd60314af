/*
 * Runs the import of a song as a coroutine beside the open project and passes the user's music
 * edits on to the document writer. Two guards steer the work: one lasts as long as this object,
 * the other is replaced by `leave`, so an import can finish writing into its own folder while its
 * outcome stays out of the next project. `analyzingMusic_` and `importEnded_` change together
 * around each import, and the waveform follows the project's reloads.
 */
#include "app/model/ProjectMusic.hpp"

#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/MusicTexts.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

ProjectMusic::ProjectMusic(OpenProject& openProject, DocumentWrites& documents, EditHistory& history,
                           Playback& playback, Builds& builds, std::shared_ptr<FileChooser> fileChooser,
                           Importer importer, QObject* parent)
    : QObject(parent), openProject_(openProject), documents_(documents), history_(history), playback_(playback),
      builds_(builds), fileChooser_(std::move(fileChooser)), importer_(std::move(importer))
{
    connect(&openProject_, &OpenProject::reloaded, this, &ProjectMusic::followAnalysis);
}

std::vector<std::string> ProjectMusic::audioTypes()
{
    return {"mp3", "m4a", "aac", "wav", "aif", "aiff", "caf", "flac"};
}

void ProjectMusic::setWaveform(std::optional<Waveform> value)
{
    if (value == waveform_)
        return;
    waveform_ = std::move(value);
    emit waveformChanged();
}

void ProjectMusic::setAnalyzingMusic(bool value)
{
    if (value == analyzingMusic_)
        return;
    analyzingMusic_ = value;
    emit analyzingMusicChanged();
}

void ProjectMusic::followAnalysis(bool musicChanged)
{
    const std::optional<Project>& project = openProject_.project();
    if (!project || !project->music || !project->music->file) {
        setWaveform(std::nullopt);
        return;
    }
    if (!waveform_ || musicChanged)
        setWaveform(MusicImporter::waveform(project->root));
}

void ProjectMusic::leave()
{
    setAnalyzingMusic(false);
    // Releases whoever waits for the import of the project being left; the new guard after it
    // cancels the old one, which a running import checks before showing its outcome.
    importEnded_.resolve({});
    projectAlive_ = projectWork_.start();
    setWaveform(std::nullopt);
}

// ---- Import ----

void ProjectMusic::presentMusicPanel() { detach(chooseMusic(alive_).plain()); }

GuardedTask<> ProjectMusic::chooseMusic(TaskGuard)
{
    const auto chosen = co_await fileChooser_->chooseFile("Add Music", audioTypes());
    // No choice ends the task without effect.
    if (chosen)
        importMusic(*chosen);
}

void ProjectMusic::importMusic(std::filesystem::path file)
{
    if (!openProject_.project())
        return;
    if (analyzingMusic_) {
        // One song at a time, and the person is told so.
        history_.failEdit(std::string(musicTexts::stillAdding));
        return;
    }
    // Renewed before the flag is raised, so that a listener to `analyzingMusicChanged` who asks
    // for `importEnded` gets the unfinished one.
    importEnded_ = Completion<Done>();
    setAnalyzingMusic(true);
    playback_.pause();
    // The root goes in by value: the import keeps writing into the project it was started in, even
    // when another is open by then.
    detach(runMusicImport(std::move(file), openProject_.project()->root, alive_, projectAlive_).plain());
}

/// Commits the edits made before the music came, imports and analyses it, and
/// shows it in the project it was added to; that project left behind, the
/// import's outcome is not shown in the next one.
GuardedTask<> ProjectMusic::runMusicImport(std::filesystem::path file, std::filesystem::path root, TaskGuard,
                                           TaskGuard project)
{
    // Held back until the import counts as ended, so that the notice about a song still being
    // added can be cleared first without taking this failure with it.
    std::optional<std::string> failure;
    try {
        co_await history_.flush();
        const DocumentChanges written = co_await importer_(file, root);
        // Asked after the awaits, since the project may have been left during them; the files are
        // in `root` either way.
        if (!project.cancelled()) {
            setWaveform(MusicImporter::waveform(root));
            documents_.show(written);
            // Goes over a copy, so that the loop stays valid should the scene list change under
            // it, and reads the list after `show` has taken in the new documents.
            for (const ResolvedScene& scene : std::vector<ResolvedScene>(openProject_.scenes()))
                builds_.refreshThumbnail(scene.sceneId, project);
            // Recorded before the import counts as ended, so that a quit waiting for it keeps the version too.
            co_await history_.recordProjectVersionNow("Added music");
        }
    } catch (...) {
        failure = caughtFailure();
    }
    // Clears just the notice that `importMusic` set for a second song; any other error stays on
    // the line.
    if (!project.cancelled() && history_.error() == musicTexts::stillAdding)
        history_.dismissError();
    setAnalyzingMusic(false);
    importEnded_.resolve({});
    if (failure && !project.cancelled())
        history_.fail(std::move(*failure));
}

QCoro::Task<void> ProjectMusic::importIntoNewVideo(std::filesystem::path music, std::filesystem::path folder)
{
    // Passes the project's guard where `runMusicImport` runs under the object's, so this import
    // ends when the project is left.
    return runNewVideoImport(std::move(music), std::move(folder), projectAlive_).plain();
}

GuardedTask<> ProjectMusic::runNewVideoImport(std::filesystem::path music, std::filesystem::path folder,
                                              TaskGuard)
{
    importEnded_ = Completion<Done>();
    setAnalyzingMusic(true);
    std::optional<std::string> failure;
    try {
        co_await importer_(music, folder);
    } catch (...) {
        failure = caughtFailure();
    }
    setAnalyzingMusic(false);
    importEnded_.resolve({});
    // No return follows: the waveform and the reload below run after a failure too, so the video
    // goes on with what the folder holds.
    if (failure)
        history_.fail(std::move(*failure));
    setWaveform(MusicImporter::waveform(folder));
    try {
        openProject_.reload(folder);
    } catch (const std::exception&) {
        // The drafting turn goes on with the timing held before.
    }
}

// ---- Edits ----

void ProjectMusic::removeMusic()
{
    // Checked here because the pause below would otherwise stop playback with nothing to remove.
    if (!openProject_.project())
        return;
    playback_.pause();
    documents_.applyAsVersion("Removed music",
                              [](const std::filesystem::path& root) { return MusicEdits::removeMusic(root); });
}

void ProjectMusic::setMusicOffset(double seconds)
{
    documents_.applyAsVersion("Moved music start",
                              [seconds](const std::filesystem::path& root) { return MusicEdits::setOffset(seconds, root); });
}

void ProjectMusic::shiftDownbeats(int beats)
{
    documents_.applyAsVersion("Shifted the bar",
                              [beats](const std::filesystem::path& root) { return MusicEdits::shiftDownbeats(beats, root); });
}

} // namespace zoetra
