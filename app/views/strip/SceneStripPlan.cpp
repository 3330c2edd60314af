/*
 * Stateless rules for the strip, worked out from their arguments alone.
 */
#include "app/views/strip/SceneStripPlan.hpp"

#include <algorithm>

namespace zoetra::sceneStripPlan {

std::optional<Move> dropMove(const std::optional<QString>& dropped, const std::string& targetId, long long index,
                             const std::vector<ResolvedScene>& scenes)
{
    if (!dropped)
        return std::nullopt;
    const std::string sceneId = dropped->toStdString();
    if (sceneId == targetId)
        return std::nullopt;
    const bool known = std::any_of(scenes.begin(), scenes.end(),
                                   [&sceneId](const ResolvedScene& scene) { return scene.sceneId == sceneId; });
    if (!known)
        return std::nullopt;
    return Move{sceneId, index};
}

MenuEnablement menuEnablement(long long index, std::size_t count)
{
    // Adding 1 to the signed index avoids count - 1, which would wrap round for a count of 0. Of
    // three scenes, index 2 can move left and be removed but not move right; a single scene can do
    // none of these.
    return {index > 0, index + 1 < static_cast<long long>(count), count >= 2};
}

std::optional<std::string> selectedCard(PreviewMode mode, const std::optional<std::string>& selectedSceneID,
                                        const ResolvedScene* underVideoTime)
{
    if (mode == PreviewMode::video)
        return underVideoTime ? std::optional(underVideoTime->sceneId) : std::nullopt;
    return selectedSceneID;
}

// QString::number() ignores the user's locale, so 3.456 gives "3.46s" with a point everywhere.
QString lengthText(double seconds) { return QString::number(seconds, 'f', 2) + QLatin1Char('s'); }

} // namespace zoetra::sceneStripPlan
