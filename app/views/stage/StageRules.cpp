#include "app/views/stage/StageRules.hpp"

#include "app/views/concerns/EditorConcerns.hpp"

#include <algorithm>

namespace zoetra::stageRules {

Content content(bool hasSelectedScene, bool hasLoadError, bool hasProject, bool hasScenes)
{
    if (hasSelectedScene)
        return Content::preview;
    if (hasLoadError)
        return Content::loadError;
    if (!hasProject || hasScenes)
        return Content::spinner;
    return Content::empty;
}

std::optional<std::string> scenePosition(const std::vector<ResolvedScene>& scenes,
                                         const std::optional<std::string>& selectedSceneID)
{
    if (!selectedSceneID)
        return std::nullopt;
    const auto found = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const ResolvedScene& scene) { return scene.sceneId == *selectedSceneID; });
    if (found == scenes.end())
        return std::nullopt;
    return "Scene " + std::to_string(found - scenes.begin() + 1) + " of " + std::to_string(scenes.size());
}

std::string sceneNameText(const std::string& name) { return "\u00B7 " + name; }

std::string issuesLine(const std::vector<TimingIssue>& issues)
{
    std::string line;
    for (const TimingIssue& issue : issues)
        line += (line.empty() ? "" : " \u00B7 ") + issue.description();
    return line;
}

std::string statusScopeKey(const std::string& sceneId, const std::set<std::string>& busyScopes)
{
    const std::string sceneKey = "scene:" + sceneId;
    return busyScopes.contains(sceneKey) ? sceneKey : "project";
}

QRectF fitted(const QRectF& available, long long sceneWidth, long long sceneHeight)
{
    const double ratio = static_cast<double>(sceneWidth) / static_cast<double>(std::max(sceneHeight, 1LL));
    if (ratio <= 0 || available.isEmpty())
        return {available.center(), QSizeF(0, 0)};
    QSizeF size(available.width(), available.width() / ratio);
    if (size.height() > available.height())
        size = QSizeF(available.height() * ratio, available.height());
    QRectF rect(QPointF(0, 0), size);
    rect.moveCenter(available.center());
    return rect;
}

PreviewState previewState(const EditorConcerns& concerns, const ResolvedScene& scene)
{
    PreviewState state;
    state.scene = scene;
    const Builds& builds = concerns.builds;
    const auto version = builds.versions().find(scene.sceneId);
    state.buildVersion = version == builds.versions().end() ? 0 : version->second;
    state.buildSucceeded = version != builds.versions().end() && !builds.buildErrors().contains(scene.sceneId);
    state.playhead = concerns.playback.playhead();
    if (concerns.timing.project())
        state.projectRoot = concerns.timing.project()->root;
    // The page is told exactly which layer: its list too, once the scene has it.
    if (const ResolvedScene::Layer* layer = concerns.selection.layer())
        state.selectedLayer = LayerRef::of(*layer);
    else
        state.selectedLayer = concerns.selection.layerRef();
    if (concerns.windowState.previewMode() == PreviewMode::video && concerns.timing.video())
        state.video = PreviewState::Video{*concerns.timing.video(), builds.versions(), concerns.playback.videoTime()};
    return state;
}

} // namespace zoetra::stageRules
