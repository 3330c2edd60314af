#include "kit/core/documents/Project.hpp"

#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/json/JSONValue.hpp"

namespace zoetra {
namespace {

constexpr long long defaultBeatsPerBar = 4;

JSONValue readJSONFile(const std::filesystem::path& path)
{
    return JSONValue::decode(readDocumentFile(path), JSONValue::DuplicateKeys::keepFirst);
}

SceneDocument loadScene(const std::filesystem::path& root, const std::string& id)
{
    try {
        if (!isSafePathComponent(id))
            throw Error("the scene id \"" + id + "\" is not a plain folder name");
        return SceneDocument::fromJSON(readJSONFile(root / "scenes" / id / "scene.json"));
    } catch (const std::exception& error) {
        throw ProjectError(id, error);
    }
}

BeatGrid tempoGrid(const Timeline& timeline)
{
    if (!timeline.tempo)
        return {};
    const Timeline::Tempo& tempo = *timeline.tempo;
    return BeatGrid::fixed(tempo.bpm, tempo.offsetMs / 1000, tempo.beatsPerBar.value_or(defaultBeatsPerBar),
                           Project::maxGridSeconds);
}

} // namespace

ProjectError::ProjectError(std::string sceneId, const std::exception& underlying)
    : Error("scenes/" + sceneId + "/scene.json: " + underlying.what()), sceneId_(std::move(sceneId)),
      reason_(underlying.what())
{
}

Project Project::load(const std::filesystem::path& root)
{
    Project project;
    project.root = root;
    project.timeline = Timeline::fromJSON(readJSONFile(root / "timeline.json"));
    for (const std::string& id : project.timeline.scenes)
        project.scenes.push_back(loadScene(root, id));
    const std::filesystem::path audioPath = root / "audio.json";
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(audioPath, ignored))) {
        AudioAnalysis music = AudioAnalysis::fromJSON(readJSONFile(audioPath));
        AudioAnalysis::VideoTime shifted = music.inVideoTime();
        project.grid = BeatGrid{std::move(shifted.beats), std::move(shifted.downbeats)};
        for (const auto& [name, time] : music.markers.value_or(std::map<std::string, double>{}))
            project.markers[name] = time - music.offset.value_or(0);
        project.music = std::move(music);
    } else {
        project.grid = tempoGrid(project.timeline);
    }
    return project;
}

std::filesystem::path Project::sceneDirectory(const std::string& id) const
{
    return root / "scenes" / id;
}

std::filesystem::path Project::buildDirectory() const
{
    return root / ".zoetra" / "build";
}

TimingResolver Project::resolver() const
{
    return TimingResolver(timeline, grid, markers);
}

} // namespace zoetra
