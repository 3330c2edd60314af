/*
 * Starts the application's services and brings projects on screen. The last project, the sample, a
 * new video and the folder panel all go through `open`, which does everything that can refuse a
 * folder before it replaces the session. Failures up to that point go to the current
 * `openProject()` as a load failure, and the session stays. Flags make the launch and the first
 * opening happen once, and a shared `Completion` makes the first opening wait for the tool server.
 */
#include "app/session/AppModel.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/StoryboardPrompts.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/ProjectPaths.hpp"
#include "app/session/OpeningFailures.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/tools/ToolContext.hpp"
#include "app/tools/ToolHost.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

constexpr const char* lastProjectKey = "lastProject";

} // namespace

void AppModel::launch()
{
    if (launched_)
        return;
    launched_ = true;
    detach(agentAvailability_.detect());
    // Made before `startToolHost` runs, which resolves its own copy; copies share one result, so
    // whoever awaits the member's copy is woken too.
    toolHostStarted_ = Completion<Done>();
    detach(startToolHost(*toolHostStarted_, modelAlive_).plain());
}

GuardedTask<> AppModel::startToolHost(Completion<Done> started, TaskGuard)
{
    try {
        co_await toolHost_->start(toolContext());
    } catch (...) {
        notices_.reportToolFailure(caughtFailure());
    }
    // Outside the `try`, so it runs after a failure as well. Without it the first project would
    // wait for ever on a tool server that did not start.
    started.resolve({});
}

void AppModel::editorAppeared()
{
    launch();
    if (openedInitialProject_)
        return;
    openedInitialProject_ = true;
    detach(openInitialProjectOnceToolsStarted(modelAlive_).plain());
}

GuardedTask<> AppModel::openInitialProjectOnceToolsStarted(TaskGuard)
{
    if (toolHostStarted_) {
        const Completion<Done> started = *toolHostStarted_;
        co_await started;
    }
    openInitialProject();
}

void AppModel::openInitialProject()
{
    // A stored folder without a readable timeline.json falls through to the sample. Once the file
    // is found there is no falling back: if the project then fails to load, `open` reports it and
    // the sample stays closed.
    if (const auto last = services_.settings.string(lastProjectKey)) {
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::path(*last) / "timeline.json", ignored)) {
            open(*last, true);
            return;
        }
    }
    openSample();
}

void AppModel::open(std::filesystem::path root, bool remember)
{
    // The project on screen stays open, watched and talking to its agents
    // until the new one has loaded and taken its guides.
    std::error_code ignored;
    // `symlink_status` does not follow links, so a timeline.json that links to a missing file
    // passes here and is left to `load` to judge.
    if (!std::filesystem::exists(std::filesystem::symlink_status(root / "timeline.json", ignored))) {
        openProject().reportLoadFailure(std::string(openingFailures::notAProject));
        return;
    }
    // A project another Reelcraft has open is written by that one alone: this
    // one writes nothing into it, not even its guides.
    std::shared_ptr<ProjectLock> hold;
    std::optional<OpenProject::Documents> loaded;
    std::vector<std::string> notesLeftAlone;
    try {
        // The lock comes first, because `installGuides` writes into the folder. If any of the
        // three throws, `hold` is released on return and the session has not been touched.
        hold = services_.projectLocks->take(root);
        loaded = OpenProject::Documents::load(root);
        notesLeftAlone = services_.projects.installGuides(root);
    } catch (const std::exception& error) {
        openProject().reportLoadFailure(error.what());
        return;
    }
    // From here `session_` is the new session, so later failures become notices and no longer stop
    // the opening.
    replaceSession();
    notices_.showNotesLeftAlone(notesLeftAlone);
    try {
        toolHost_->install(root);
    } catch (const std::exception& error) {
        notices_.reportToolFailure(error.what());
    }
    session_->open(std::move(*loaded), std::move(hold));
    // Stored last, so a folder that was refused never replaces the remembered one.
    if (remember)
        storeSetting(services_.settings, lastProjectKey, root.string());
}

void AppModel::openSample()
{
    const std::filesystem::path sample = onboarding_.projectsDirectory() / "Sample";
    std::error_code ignored;
    if (!std::filesystem::exists(sample, ignored)) {
        try {
            std::filesystem::create_directories(onboarding_.projectsDirectory());
            services_.projects.createSample(sample);
        } catch (const std::exception& error) {
            openProject().reportLoadFailure(error.what());
            return;
        }
    }
    open(sample, true);
}

void AppModel::createVideo(Brief brief, std::optional<std::filesystem::path> logo,
                           std::optional<std::filesystem::path> music)
{
    const std::filesystem::path base = onboarding_.projectsDirectory();
    const std::filesystem::path folder = projectPaths::newVideoFolder(base, brief.name);
    try {
        std::filesystem::create_directories(base);
        services_.projects.createProject(folder, brief, logo);
    } catch (const std::exception& error) {
        openProject().reportLoadFailure(error.what());
        return;
    }
    open(folder, true);
    windowState_.showWorkspace(WorkspaceTab::storyboard);
    navigation().setChatScope(ChatScope::project);
    windowState_.showSidebarTab(SidebarTab::chat);
    // The guard is the session's, not the model's: leaving this project ends the task, so its
    // message does not reach the next project's agent.
    detach(prepareNewVideo(folder, std::move(music), session_->projectWork()).plain());
}

GuardedTask<> AppModel::prepareNewVideo(std::filesystem::path folder, std::optional<std::filesystem::path> music,
                                        TaskGuard)
{
    // The import is awaited before the message goes out, so the drafting turn starts with the
    // music step finished.
    if (music)
        co_await session_->music().importIntoNewVideo(*music, folder);
    co_await agentAvailability_.detection();
    session_->turns().send(std::string(storyboardPrompts::draftingMessage));
}

void AppModel::presentOpenPanel() { detach(askForProject(modelAlive_).plain()); }

GuardedTask<> AppModel::askForProject(TaskGuard)
{
    // No folder comes back when the user cancels, and nothing changes.
    const std::optional<std::filesystem::path> chosen = co_await services_.fileChooser->chooseFolder("Open Project", onboarding_.projectsDirectory());
    if (chosen)
        open(*chosen, true);
}

} // namespace zoetra
