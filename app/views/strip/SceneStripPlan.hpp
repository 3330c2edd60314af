#pragma once

#include "app/model/ViewSelection.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The scene strip's decisions, apart from its widgets: which card is
// selected, what a drop onto a card does, which menu entries are enabled, and
// how a card writes a scene's length.
namespace zoetra::sceneStripPlan {

/// The move that a drop of `dropped` onto the card at `index` (of scene
/// `targetId`) asks for: that scene to the card's index. None, and the drop
/// is refused, for no text, the card's own id, or an id no scene has.
struct Move {
    std::string sceneId;
    long long index;
    friend bool operator==(const Move&, const Move&) = default;
};
std::optional<Move> dropMove(const std::optional<QString>& dropped, const std::string& targetId, long long index,
                             const std::vector<ResolvedScene>& scenes);

/// Which entries of a card's menu are enabled, for the card at `index` of `count` scenes.
struct MenuEnablement {
    bool moveLeft;
    bool moveRight;
    bool remove;
    friend bool operator==(const MenuEnablement&, const MenuEnablement&) = default;
};
MenuEnablement menuEnablement(long long index, std::size_t count);

/// The scene whose card is selected: in whole-video mode the scene under the
/// video time (`underVideoTime`, none between scenes or at the very end),
/// otherwise the selected scene.
std::optional<std::string> selectedCard(PreviewMode mode, const std::optional<std::string>& selectedSceneID,
                                        const ResolvedScene* underVideoTime);

/// A scene's length on its card: "%.2fs".
QString lengthText(double seconds);

} // namespace zoetra::sceneStripPlan
