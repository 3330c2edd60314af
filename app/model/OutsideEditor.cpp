/*
 * Hands the open project to programs outside this one. Both public calls ask the project callback
 * afresh and do nothing without a folder. Opening continues as a detached coroutine: it awaits the
 * shell environment, looks there for an editor command, and turns to the file manager only when
 * none is found. Failures go to the notices, since the caller gets no result.
 */
#include "app/model/OutsideEditor.hpp"

#include "app/model/DesktopFailures.hpp"
#include "app/model/DesktopServices.hpp"
#include "app/model/Notices.hpp"
#include "app/model/Selection.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

#include <array>

namespace zoetra {
namespace {

/// The code editors tried in order, each by the names its command goes by.
const std::array<std::vector<std::string>, 3> outsideEditors{{{"cursor"}, {"code"}, {"zed", "zeditor"}}};

std::optional<std::filesystem::path> installedEditor(const ShellEnvironment::Environment& environment)
{
    // The outer order decides: with `code` and `zeditor` both installed, `code` is returned.
    for (const auto& names : outsideEditors)
        for (const std::string& name : names)
            if (auto found = ExecutableLocator::find(name, environment))
                return found;
    return std::nullopt;
}

} // namespace

OutsideEditor::OutsideEditor(std::shared_ptr<ShellEnvironment> shell, std::shared_ptr<DesktopServices> desktop,
                             Notices& notices, const Selection& selection, ProjectRoot projectRoot, QObject* parent)
    : QObject(parent), shell_(std::move(shell)), desktop_(std::move(desktop)), notices_(notices),
      selection_(selection), projectRoot_(std::move(projectRoot))
{
}

void OutsideEditor::copyPath()
{
    if (const auto root = projectRoot_())
        desktop_->copyText(root->string());
}

void OutsideEditor::openInEditor()
{
    const auto root = projectRoot_();
    if (!root)
        return;
    const std::optional<std::string>& scene = selection_.sceneId();
    // With scene `intro` selected in `/p` the target is `/p/scenes/intro`; with no scene it is
    // `/p`, so an editor gets that folder twice.
    const std::filesystem::path target = scene ? *root / "scenes" / *scene : *root;
    // Both paths are passed by value, so the coroutine owns them after this function returns.
    detach(openInInstalledEditor(*root, target, alive_).plain());
}

GuardedTask<> OutsideEditor::openInInstalledEditor(std::filesystem::path root, std::filesystem::path target, TaskGuard)
{
    // The login shell's PATH: editors put their commands where the user's start-up files point.
    const auto shell = shell_;
    const ShellEnvironment::Environment environment = co_await shell->resolve();
    if (const auto editor = installedEditor(environment)) {
        if (!desktop_->startProgram(*editor, {root.string(), target.string()}, environment))
            notices_.reportDesktopFailure(desktopFailures::editorDidNotStart(*editor));
        // An editor that was found ends the task even if it did not start.
        co_return;
    }
    const auto desktop = desktop_;
    const bool shown = co_await desktop->revealInFileManager(target);
    if (!shown)
        notices_.reportDesktopFailure(std::string(desktopFailures::noEditor));
}

} // namespace zoetra
