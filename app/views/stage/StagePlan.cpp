#include "app/views/stage/StagePlan.hpp"

#include "kit/core/agents/SessionScope.hpp"

#include <algorithm>

namespace zoetra::stagePlan {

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
    const std::string sceneKey = SessionScope::sceneKey(sceneId);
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

} // namespace zoetra::stagePlan
