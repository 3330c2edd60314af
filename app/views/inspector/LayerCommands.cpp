#include "app/views/inspector/LayerCommands.hpp"

#include "app/model/AppModel.hpp"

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

void run(AppModel& model, Command command, const LayerRef& layer)
{
    switch (command) {
    case Command::duplicate:
        model.duplicateSelectedLayer();
        break;
    case Command::toggleHidden:
        model.toggleHidden(layer);
        break;
    case Command::toggleLocked:
        model.toggleLocked(layer);
        break;
    case Command::toggleWholeVideo:
        model.toggleWholeVideo(layer);
        break;
    case Command::remove:
        model.deleteSelectedLayer();
        break;
    }
}

} // namespace zoetra::layerCommands
