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

void AppModel::followTiming()
{
    followProjectMusic();
    if (!selectedScene()) {
        const std::vector<ResolvedScene>& scenes = timing_.scenes();
        navigation_.setSelectedSceneID(scenes.empty() ? std::nullopt : std::optional(scenes.front().sceneId));
    }
    playback_.keepInsideTiming();
}

/// The player follows the project's music file.
void AppModel::followProjectMusic()
{
    const Project& project = *timing_.project();
    const std::optional<AudioAnalysis>& music = project.music;
    playback_.loadMusic(music && music->file ? musicFileOf(project.root, *music->file) : std::nullopt);
}

} // namespace zoetra
