#pragma once

#include "kit/core/timing/LayerRef.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QString>

#include <string>
#include <vector>

namespace zoetra {
class LayerEdits;
}

// The commands of one layer that the inspector offers: the three flags of the
// "Layer" section (each a toggle showing its state) and the items of the
// header's menu. Each names a layer edit; `run` performs it.
//
//   for (const layerCommands::Flag& flag : layerCommands::flags(layer))
//       addFlagButton(flag.title, flag.icon, flag.on, [&] { layerCommands::run(edits, flag.command, layer.id); });
namespace zoetra::layerCommands {

enum class Command { duplicate, toggleHidden, toggleLocked, toggleWholeVideo, remove };

/// A flag: its title, its symbol (the filled variant while on) and whether it is on.
struct Flag {
    Command command;
    QString title;
    QString icon;
    bool on = false;
    friend bool operator==(const Flag&, const Flag&) = default;
};

/// An item of the header's menu; `separatorBefore` draws a divider above it.
struct MenuItem {
    Command command;
    QString title;
    bool destructive = false;
    bool separatorBefore = false;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

/// "Visible" (on unless hidden), "Locked", "All scenes" (on for a whole-video layer).
std::vector<Flag> flags(const ResolvedScene::Layer& layer);
/// "Duplicate", "Show in All Scenes" or "Only in This Scene", then "Delete" after a divider.
std::vector<MenuItem> menu(const ResolvedScene::Layer& layer);
/// Runs the command on `layer` of the selected scene.
void run(LayerEdits& edits, Command command, const LayerRef& layer);

} // namespace zoetra::layerCommands
