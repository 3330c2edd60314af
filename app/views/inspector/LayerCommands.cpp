#include "app/views/inspector/LayerCommands.hpp"

#include "app/model/LayerEdits.hpp"

namespace zoetra::layerCommands {
namespace {

Flag flag(Command command, const char* title, const char* icon, bool on)
{
    const QString symbol = QString::fromLatin1(icon);
    return {command, QString::fromLatin1(title), on ? symbol + QStringLiteral(".fill") : symbol, on};
}

} // namespace

std::vector<Flag> flags(const ResolvedScene::Layer& layer)
{
    return {
        flag(Command::toggleHidden, "Visible", "eye", !layer.hidden),
        flag(Command::toggleLocked, "Locked", "lock", layer.locked),
        flag(Command::toggleWholeVideo, "All scenes", "rectangle.stack", layer.global),
    };
}

std::vector<MenuItem> menu(const ResolvedScene::Layer& layer)
{
    return {
        {Command::duplicate, QStringLiteral("Duplicate")},
        {Command::toggleWholeVideo, layer.global ? QStringLiteral("Only in This Scene") : QStringLiteral("Show in All Scenes")},
        {Command::remove, QStringLiteral("Delete"), true, true},
    };
}

void run(LayerEdits& edits, Command command, const LayerRef& layer)
{
    switch (command) {
    case Command::duplicate:
        edits.duplicateSelectedLayer();
        break;
    case Command::toggleHidden:
        edits.toggleHidden(layer);
        break;
    case Command::toggleLocked:
        edits.toggleLocked(layer);
        break;
    case Command::toggleWholeVideo:
        edits.toggleWholeVideo(layer);
        break;
    case Command::remove:
        edits.deleteSelectedLayer();
        break;
    }
}

} // namespace zoetra::layerCommands
