#include "app/model/AppModel.hpp"

#include "app/model/FileChooser.hpp"
#include "kit/core/documents/MusicEdits.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

std::vector<std::string> AppModel::audioTypes() { return {"mp3", "m4a", "aac", "wav", "aif", "aiff", "caf", "flac"}; }

void AppModel::presentMusicPanel() { detach(chooseMusic(modelAlive_).plain()); }

GuardedTask<> AppModel::chooseMusic(TaskGuard)
{
    const auto chosen = co_await services_.fileChooser->chooseFile("Add Music", audioTypes());
    if (chosen)
        importMusic(*chosen);
}

void AppModel::importMusic(std::filesystem::path file)
{
    if (!timing_.project() || analyzingMusic_)
        return;
    setAnalyzingMusic(true);
    playback_.pause();
    detach(runMusicImport(std::move(file), timing_.project()->root, modelAlive_, projectAlive_).plain());
}

/// Commits the edits made before the music came, imports and analyses it, and
/// shows it in the project it was added to; that project left behind, the
/// import's outcome is not shown in the next one.
GuardedTask<> AppModel::runMusicImport(std::filesystem::path file, std::filesystem::path root, TaskGuard,
                                       TaskGuard project)
{
    std::optional<std::string> failure;
    try {
        co_await editHistory_.flush();
        co_await services_.projects.importMusic(file, root);
        if (!project.cancelled()) {
            setWaveform(MusicImporter::waveform(root));
            timing_.reload(root);
            editHistory_.recordProjectVersion("Added music");
            for (const ResolvedScene& scene : std::vector<ResolvedScene>(timing_.scenes()))
                builds_.refreshThumbnail(scene.sceneId, projectAlive_);
        }
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    setAnalyzingMusic(false);
    if (failure && !project.cancelled())
        editHistory_.fail(std::move(*failure));
}

void AppModel::removeMusic()
{
    if (!timing_.project())
        return;
    playback_.pause();
    documents_.applyAsVersion("Removed music",
                              [](const std::filesystem::path& root) { MusicEdits::removeMusic(root); });
}

void AppModel::setMusicOffset(double seconds)
{
    documents_.applyAsVersion("Moved music start",
                              [seconds](const std::filesystem::path& root) { MusicEdits::setOffset(seconds, root); });
}

void AppModel::shiftDownbeats(int beats)
{
    documents_.applyAsVersion("Shifted the bar",
                              [beats](const std::filesystem::path& root) { MusicEdits::shiftDownbeats(beats, root); });
}

} // namespace zoetra
