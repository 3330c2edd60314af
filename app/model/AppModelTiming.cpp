#include "app/model/AppModel.hpp"

#include "kit/core/documents/MusicDocuments.hpp"

namespace zoetra {
namespace {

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

void AppModel::followTiming(bool musicChanged)
{
    followProjectMusic(musicChanged);
    if (!selectedScene()) {
        const std::vector<ResolvedScene>& scenes = timing_.scenes();
        setSelectedSceneID(scenes.empty() ? std::nullopt : std::optional(scenes.front().sceneId));
    }
    playback_.keepInsideTiming();
}

/// The player follows the project's music file; the waveform is read again
/// only when none is loaded or the analysis changed.
void AppModel::followProjectMusic(bool musicChanged)
{
    const Project& project = *timing_.project();
    const std::optional<AudioAnalysis>& music = project.music;
    if (!music || !music->file) {
        playback_.loadMusic(std::nullopt);
        setWaveform(std::nullopt);
        return;
    }
    playback_.loadMusic(musicFileOf(project.root, *music->file));
    if (!waveform_ || musicChanged)
        setWaveform(MusicImporter::waveform(project.root));
}

} // namespace zoetra
