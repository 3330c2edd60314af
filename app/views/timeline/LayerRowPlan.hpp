#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <optional>
#include <string>
#include <vector>

// The decisions of a layer's row in the timeline: what a rename commits, which
// drop it takes, what its context menu offers and how its lock and eye
// toggles look. The row widget only carries them out through the model.
namespace zoetra::layerRow {

/// The name a finished rename passes to the model: none when the draft is the
/// layer's name exactly (the model trims, and ignores a name of blanks only).
std::optional<std::string> renameCall(const std::string& draft, const std::string& name);

/// The drag format that says which list the dragged layer lies in: "1" for
/// the whole video's, "0" for the scene's own. The id travels as plain text.
inline constexpr const char* wholeVideoFormat = "application/x-reelcraft-whole-video-layer";

/// The layer a drop onto the row of `rowLayer` moves: the dropped text, taken
/// as a layer id whatever it holds, in the list the drag names; none when
/// nothing was dropped or the row's own layer was dropped onto itself. A layer
/// of the other list with the same id is another layer, and moves.
std::optional<LayerRef> layerToMove(const std::optional<LayerRef>& dropped, const LayerRef& rowLayer);

enum class Command {
    rename,
    duplicate,
    bringToFront,
    sendToBack,
    toggleHidden,
    toggleLocked,
    toggleWholeVideo,
    remove,
};

/// One entry of the context menu; a divider stands before it when `dividerBefore`.
struct MenuEntry {
    Command command;
    std::string title;
    bool dividerBefore = false;
    bool destructive = false;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

/// The context menu of a layer's row; locked layers are offered every entry too.
std::vector<MenuEntry> menu(bool hidden, bool locked, bool wholeVideo);

/// How one of the row's two toggles shows.
struct Toggle {
    bool on = false;
    std::string symbol;
    bool visible = false;
    std::string help;
    friend bool operator==(const Toggle&, const Toggle&) = default;
};

/// The lock toggle: shown while the layer is locked or the row is hovered.
Toggle lockToggle(bool locked, bool hovering);
/// The eye toggle: shown while the layer is hidden or the row is hovered.
Toggle eyeToggle(bool hidden, bool hovering);

} // namespace zoetra::layerRow
