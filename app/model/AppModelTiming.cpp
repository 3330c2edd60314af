#include "app/model/AppModel.hpp"

#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/core/io/FileReading.hpp"

namespace zoetra {
namespace {

/// `brief.json` of the project, or none when it is missing or does not decode.
std::optional<Brief> readBrief(const std::filesystem::path& root)
{
    try {
        return Brief::parse(readDocumentFile(root / Brief::fileName));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The music file the analysis names, when it lies inside the project.
std::optional<std::filesystem::path> musicFileOf(const std::filesystem::path& root, const std::string& file)
{
    try {
        return MusicDocuments::musicFile(root, file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void AppModel::reloadTiming(const std::filesystem::path& root) { showProject(root, Project::load(root)); }

void AppModel::showProject(const std::filesystem::path& root, Project loaded)
{
    ResolvedVideo resolved = loaded.resolver().resolveVideo(loaded.scenes);
    const std::optional<AudioAnalysis> musicBefore = project_ ? project_->music : std::nullopt;

    std::vector<ResolvedScene> resolvedScenes = resolved.scenes;
    std::vector<TimingIssue> issues = resolved.issues;
    setProject(std::move(loaded));
    setScenes(std::move(resolvedScenes));
    setVideo(std::move(resolved));
    setStoryboard(Storyboard::load(root));
    followProjectMusic(root, musicBefore);
    setBrief(readBrief(root));
    setTimingIssues(std::move(issues));
    setLoadError(std::nullopt);

    if (!selectedScene())
        setSelectedSceneID(scenes_.empty() ? std::nullopt : std::optional(scenes_.front().sceneId));
    playback_.keepInsideTiming();
}

/// The player follows the project's music file; the waveform is read again
/// only when none is loaded or the analysis changed.
void AppModel::followProjectMusic(const std::filesystem::path& root, const std::optional<AudioAnalysis>& before)
{
    const std::optional<AudioAnalysis>& music = project_->music;
    if (!music || !music->file) {
        playback_.loadMusic(std::nullopt);
        setWaveform(std::nullopt);
        return;
    }
    playback_.loadMusic(musicFileOf(root, *music->file));
    if (!waveform_ || music != before)
        setWaveform(MusicImporter::waveform(root));
}

} // namespace zoetra
