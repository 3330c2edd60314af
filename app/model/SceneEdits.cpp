#include "app/model/SceneEdits.hpp"

#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/editing/ProjectEditor.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

/// The index of `sceneId` in the timeline's order; none when it is not listed.
std::optional<long long> orderIndex(const Project& project, const std::string& sceneId)
{
    const std::vector<std::string>& order = project.timeline.scenes;
    const auto found = std::find(order.begin(), order.end(), sceneId);
    return found == order.end() ? std::nullopt : std::optional<long long>(found - order.begin());
}

/// The scene to select once `sceneId` is deleted: the one after it, else the
/// one before; none when it is not listed or is the only scene.
std::optional<std::string> neighbourAfterDeleting(const Project& project, const std::string& sceneId)
{
    const std::vector<std::string>& order = project.timeline.scenes;
    const auto index = orderIndex(project, sceneId);
    if (!index || order.size() < 2)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(*index);
    return at + 1 < order.size() ? order[at + 1] : order[at - 1];
}

} // namespace

SceneEdits::SceneEdits(const OpenProject& openProject, const Selection& selection, DocumentWrites& documents,
                       EditHistory& history, Builds& builds, SelectScene selectScene)
    : openProject_(openProject), selection_(selection), documents_(documents), history_(history), builds_(builds),
      selectScene_(std::move(selectScene))
{
}

void SceneEdits::leaveProject() { projectAlive_ = projectWork_.start(); }

// ---- The scene list and the transitions ----

bool SceneEdits::editProject(std::string label, const SceneListChange& change)
{
    if (!openProject_.project())
        return false;
    std::optional<std::string> selected;
    const bool applied = documents_.apply([&](const std::filesystem::path&) {
        SceneListEdit edit = change(*openProject_.project());
        selected = std::move(edit.selected);
        return std::move(edit.written);
    });
    if (!applied)
        return false;
    if (selected)
        selectScene_(*selected);
    history_.recordProjectVersion(std::move(label));
    if (selected)
        detach(builds_.build(*selected, projectAlive_));
    return true;
}

void SceneEdits::addScene()
{
    if (!openProject_.project())
        return;
    const std::optional<long long> after =
        selection_.sceneId() ? orderIndex(*openProject_.project(), *selection_.sceneId()) : std::nullopt;
    const std::string name = "Scene " + std::to_string(openProject_.project()->timeline.scenes.size() + 1);
    const TimeSpan duration = openProject_.project()->grid.beats.empty() ? TimeSpan::ms(4000) : TimeSpan::beats(8);
    const ResolvedScene* selected = selection_.scene();
    const std::optional<std::string> background = selected ? std::optional(selected->background) : std::nullopt;
    editProject("Added scene", [&](const Project& project) {
        ProjectEditor::NewScene added = ProjectEditor::addScene(project, name, duration, background, after);
        return SceneListEdit{std::move(added.written), std::move(added.id)};
    });
}

void SceneEdits::duplicateScene(const std::string& sceneId)
{
    editProject("Duplicated scene", [&](const Project& project) {
        ProjectEditor::NewScene copy = ProjectEditor::duplicateScene(sceneId, project);
        return SceneListEdit{std::move(copy.written), std::move(copy.id)};
    });
}

void SceneEdits::deleteScene(const std::string& sceneId)
{
    if (openProject_.project())
        detach(deleteAfterRecordingEdits(sceneId, projectAlive_).plain());
}

/// The scene's folder goes for good, so every change made since the last
/// version (queued edits and any other) is recorded first.
GuardedTask<> SceneEdits::deleteAfterRecordingEdits(std::string sceneId, TaskGuard)
{
    std::optional<std::string> failure;
    try {
        co_await history_.recordAllChanges({});
    } catch (...) {
        failure = caughtFailure();
    }
    if (failure) {
        history_.fail(std::move(*failure));
        co_return;
    }
    editProject("Deleted scene", [&](const Project& project) {
        std::optional<std::string> neighbour = neighbourAfterDeleting(project, sceneId);
        return SceneListEdit{ProjectEditor::deleteScene(sceneId, project), std::move(neighbour)};
    });
}

void SceneEdits::moveScene(const std::string& sceneId, long long index)
{
    editProject("Reordered scenes", [&](const Project& project) {
        return SceneListEdit{ProjectEditor::moveScene(sceneId, index, project), std::nullopt};
    });
}

void SceneEdits::setTransition(const std::string& sceneId, std::optional<std::string> type, double beats)
{
    if (!openProject_.project())
        return;
    std::optional<Timeline::Transition> transition;
    if (type)
        transition = Timeline::Transition{
            *type, openProject_.project()->grid.beats.empty() ? TimeSpan::ms(beats * 500) : TimeSpan::beats(beats)};
    editProject(type ? "Changed transition" : "Removed transition", [&](const Project& project) {
        return SceneListEdit{ProjectEditor::setTransition(sceneId, transition, project), std::nullopt};
    });
}

// ---- The selected scene's own properties ----

void SceneEdits::editSelectedScene(std::string label, const DocumentWrites::SceneEdit& edit)
{
    if (!selection_.sceneId() || !openProject_.project())
        return;
    documents_.editScene(*selection_.sceneId(), std::move(label), edit);
}

void SceneEdits::renameScene(const std::string&, const std::string& name)
{
    const std::string trimmed = trimmingWhitespace(name);
    if (trimmed.empty())
        return;
    editSelectedScene("Renamed scene", [&](SceneEditor& scene) { scene.setSceneField("name", JSONValue(trimmed)); });
}

void SceneEdits::setSceneBackground(const std::string& colour)
{
    editSelectedScene("Changed background",
                      [&](SceneEditor& scene) { scene.setSceneField("background", JSONValue(colour)); });
}

void SceneEdits::changeSceneLength(long long change)
{
    const long long beats = std::max(sceneLengthInBeats() + change, 1LL);
    editSelectedScene("Changed scene length",
                      [&](SceneEditor& scene) { scene.setDuration(TimeSpan::beats(static_cast<double>(beats))); });
}

long long SceneEdits::sceneLengthInBeats() const
{
    const ResolvedScene* scene = selection_.scene();
    if (!scene || !openProject_.project())
        return 0;
    for (const SceneDocument& document : openProject_.project()->scenes)
        if (document.id == scene->sceneId && document.duration.kind() == TimeSpan::Kind::beats)
            return std::llround(document.duration.number());
    const double end = scene->duration - 0.001;
    return std::count_if(scene->beats.begin(), scene->beats.end(), [end](double beat) { return beat < end; });
}

} // namespace zoetra
