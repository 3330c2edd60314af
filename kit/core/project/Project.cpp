#include "kit/core/project/Project.hpp"

#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/project/ProjectLoadCheck.hpp"

#include <algorithm>

namespace zoetra {
namespace {

constexpr long long defaultBeatsPerBar = 4;

SceneDocument loadScene(const std::filesystem::path& root, const std::string& id)
{
    if (!isSafePathComponent(id))
        throw projectLoadCheck::unsafeSceneId(id);
    try {
        return readTypedDocument<SceneDocument>(root, scenePaths::document(id));
    } catch (const DocumentFileError& error) {
        throw ProjectError(id, Error(error.reason()));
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
    : DocumentFileError(scenePaths::document(sceneId), underlying), sceneId_(std::move(sceneId))
{
}

Project Project::load(const std::filesystem::path& root)
{
    Project project;
    project.root = root;
    project.timeline = readTypedDocument<Timeline>(root, "timeline.json");
    for (const std::string& id : project.timeline.scenes)
        project.scenes.push_back(loadScene(root, id));
    const std::filesystem::path audioPath = root / "audio.json";
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(audioPath, ignored)))
        project.setMusic(readTypedDocument<AudioAnalysis>(root, "audio.json"));
    else
        project.setMusic(std::nullopt);
    return project;
}

void Project::setMusic(std::optional<AudioAnalysis> analysis)
{
    markers.clear();
    music = std::move(analysis);
    if (!music) {
        grid = tempoGrid(timeline);
        return;
    }
    AudioAnalysis::VideoTime shifted = music->inVideoTime();
    grid = BeatGrid{std::move(shifted.beats), std::move(shifted.downbeats)};
    for (const auto& [name, time] : music->markers.value_or(std::map<std::string, double>{}))
        markers[name] = time - music->offset.value_or(0);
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

bool Project::replaceScene(const std::string& sceneId, SceneDocument document)
{
    const auto found = std::find(timeline.scenes.begin(), timeline.scenes.end(), sceneId);
    if (found == timeline.scenes.end() || scenes.size() != timeline.scenes.size())
        return false;
    scenes[static_cast<std::size_t>(found - timeline.scenes.begin())] = std::move(document);
    return true;
}

bool Project::replaceTimeline(Timeline edited)
{
    if (edited.scenes != timeline.scenes)
        return false;
    timeline = std::move(edited);
    if (!music)
        grid = tempoGrid(timeline);
    return true;
}

bool Project::replaceTimeline(Timeline edited, const std::map<std::string, SceneDocument>& given)
{
    if (scenes.size() != timeline.scenes.size())
        return false;
    std::vector<SceneDocument> listed;
    for (const std::string& id : edited.scenes) {
        const auto loaded = std::find(timeline.scenes.begin(), timeline.scenes.end(), id);
        if (const auto found = given.find(id); found != given.end())
            listed.push_back(found->second);
        else if (loaded != timeline.scenes.end())
            listed.push_back(scenes[static_cast<std::size_t>(loaded - timeline.scenes.begin())]);
        else
            return false;
    }
    scenes = std::move(listed);
    timeline = std::move(edited);
    if (!music)
        grid = tempoGrid(timeline);
    return true;
}

} // namespace zoetra
