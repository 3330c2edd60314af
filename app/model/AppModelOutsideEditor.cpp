#include "app/model/AppModel.hpp"

#include "app/model/DesktopFailures.hpp"
#include "app/model/DesktopServices.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

#include <array>

namespace zoetra {
namespace {

/// The code editors tried in order, each by the names its command goes by.
const std::array<std::vector<std::string>, 3> outsideEditors{{{"cursor"}, {"code"}, {"zed", "zeditor"}}};

std::optional<std::filesystem::path> installedEditor(const ShellEnvironment::Environment& environment)
{
    for (const auto& names : outsideEditors)
        for (const std::string& name : names)
            if (auto found = ExecutableLocator::find(name, environment))
                return found;
    return std::nullopt;
}

} // namespace

void AppModel::copyPath()
{
    if (timing_.project())
        services_.desktop->copyText(timing_.project()->root.string());
}

void AppModel::openInEditor()
{
    if (!timing_.project())
        return;
    const std::filesystem::path root = timing_.project()->root;
    const std::filesystem::path target = selection_.sceneId() ? root / "scenes" / *selection_.sceneId() : root;
    detach(openInInstalledEditor(root, target, modelAlive_).plain());
}

GuardedTask<> AppModel::openInInstalledEditor(std::filesystem::path root, std::filesystem::path target, TaskGuard)
{
    // The login shell's PATH: editors put their commands where the user's start-up files point.
    const auto shell = services_.shell;
    const ShellEnvironment::Environment environment = co_await shell->resolve();
    if (const auto editor = installedEditor(environment)) {
        if (!services_.desktop->startProgram(*editor, {root.string(), target.string()}, environment))
            notices_.reportDesktopFailure(desktopFailures::editorDidNotStart(*editor));
        co_return;
    }
    const auto desktop = services_.desktop;
    const bool shown = co_await desktop->revealInFileManager(target);
    if (!shown)
        notices_.reportDesktopFailure(std::string(desktopFailures::noEditor));
}

} // namespace zoetra
