/*
 * Holds the row's rules as plain functions of their arguments, with no state between calls. The
 * renaming and dropping rules answer with an empty optional when there is nothing to do, so a
 * caller acts just on a value.
 */
#include "app/views/timeline/LayerRowPlan.hpp"

namespace zoetra::layerRow {

std::optional<std::string> renameCall(const std::string& draft, const std::string& name)
{
    if (draft == name)
        return std::nullopt;
    return draft;
}

std::optional<LayerRef> layerToMove(const std::optional<LayerRef>& dropped, const LayerRef& rowLayer)
{
    if (!dropped)
        return std::nullopt;
    // A missing list flag on either side counts as the same list. Id "a" without a flag dropped on
    // row "a" therefore moves nothing, while "a" flagged false dropped on "a" flagged true is a
    // different layer and is returned.
    const bool sameList = !dropped->wholeVideo || !rowLayer.wholeVideo || *dropped->wholeVideo == *rowLayer.wholeVideo;
    if (dropped->id == rowLayer.id && sameList)
        return std::nullopt;
    return dropped;
}

std::vector<MenuEntry> menu(bool hidden, bool locked, bool wholeVideo)
{
    return {
        {Command::rename, "Rename"},
        {Command::duplicate, "Duplicate"},
        {Command::bringToFront, "Bring to Front", true},
        {Command::sendToBack, "Send to Back"},
        {Command::toggleHidden, hidden ? "Show" : "Hide", true},
        {Command::toggleLocked, locked ? "Unlock" : "Lock"},
        {Command::toggleWholeVideo, wholeVideo ? "Only in This Scene" : "Show in All Scenes"},
        {Command::remove, "Delete", true, true},
    };
}

Toggle lockToggle(bool locked, bool hovering)
{
    return {locked, locked ? "lock.fill" : "lock.open", locked || hovering, locked ? "Unlock" : "Lock"};
}

Toggle eyeToggle(bool hidden, bool hovering)
{
    return {hidden, hidden ? "eye.slash" : "eye", hidden || hovering, hidden ? "Show" : "Hide"};
}

} // namespace zoetra::layerRow
