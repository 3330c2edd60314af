#include "app/model/AppModel.hpp"

#include "app/model/FileChooser.hpp"
#include "app/model/ProjectPaths.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

constexpr const char* lastProjectKey = "lastProject";

/// A project opens on the storyboard while its storyboard is being drafted.
WorkspaceTab openingTab(const std::optional<Storyboard>& storyboard)
{
    const bool drafting = storyboard && (storyboard->status == Storyboard::Status::drafting ||
                                         storyboard->status == Storyboard::Status::draft);
    return drafting ? WorkspaceTab::storyboard : WorkspaceTab::edit;
}

} // namespace

void AppModel::launch()
{
    if (launched_)
        return;
    launched_ = true;
    detach(agentAvailability_.detect());
    toolHostStarted_ = Completion<Done>();
    detach(startToolHost(*toolHostStarted_, modelAlive_).plain());
}

GuardedTask<> AppModel::startToolHost(Completion<Done> started, TaskGuard)
{
    try {
        co_await toolHost_->start(toolContext());
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        notices_.reportToolFailure(error.what());
    }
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
    std::optional<ProjectTiming::Documents> loaded;
    try {
        loaded = ProjectTiming::Documents::load(root);
        services_.projects.installGuides(root);
    } catch (const std::exception& error) {
        timing_.reportLoadFailure(error.what());
        return;
    }
    leaveProject();
    playback_.pause();
    try {
        toolHost_->install(root);
    } catch (const std::exception& error) {
        notices_.reportToolFailure(error.what());
    }
    timing_.show(std::move(*loaded));
    artDirection_.open();
    const std::vector<ResolvedScene>& scenes = timing_.scenes();
    navigation_.setSelectedSceneID(scenes.empty() ? std::nullopt : std::optional(scenes.front().sceneId));
    playback_.seekScene(0);
    conversation_.open(root);
    windowState_.showWorkspace(openingTab(timing_.storyboard()));
    if (remember)
        storeSetting(services_.settings, lastProjectKey, root.string());
    folderChanges_.watch(root, projectAlive_);
    editHistory_.open(root);
    detach(builds_.buildAll(projectAlive_));
}

/// Before another project opens: a running generation stops (no scene of the
/// project being left is animated in the next one), a pending art-direction
/// write goes into the project being left at once, the manual edits of that
/// project are recorded in its own history, its waveform goes, its pending
/// work is cancelled and its builds and thumbnails are dropped.
void AppModel::leaveProject()
{
    if (generation_.running())
        videoGeneration_.stopGeneration();
    artDirection_.leave();
    editHistory_.leave();
    music_.leave();
    projectAlive_ = projectWork_.start();
    sceneEdits_.leaveProject();
    builds_.clear();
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
            timing_.reportLoadFailure(error.what());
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
        timing_.reportLoadFailure(error.what());
        return;
    }
    open(folder, true);
    windowState_.showWorkspace(WorkspaceTab::storyboard);
    navigation_.setChatScope(ChatScope::project);
    windowState_.showSidebarTab(SidebarTab::chat);
    detach(prepareNewVideo(folder, std::move(music), projectAlive_).plain());
}

GuardedTask<> AppModel::prepareNewVideo(std::filesystem::path folder, std::optional<std::filesystem::path> music,
                                        TaskGuard)
{
    if (music)
        co_await music_.importIntoNewVideo(*music, folder);
    co_await agentAvailability_.detection();
    turns_.send(std::string(draftingMessage));
}

void AppModel::presentOpenPanel() { detach(askForProject(modelAlive_).plain()); }

GuardedTask<> AppModel::askForProject(TaskGuard)
{
    const std::optional<std::filesystem::path> chosen = co_await services_.fileChooser->chooseFolder("Open Project");
    if (chosen)
        open(*chosen, true);
}

} // namespace zoetra
