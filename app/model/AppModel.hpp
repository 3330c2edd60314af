#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/StoryboardRequests.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/Builds.hpp"
#include "app/model/BeatSnap.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/ProjectOperations.hpp"
#include "app/model/ProjectTiming.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/AgentSetup.hpp"
#include "app/model/Notices.hpp"
#include "app/model/Onboarding.hpp"
#include "app/model/OutsideEditor.hpp"
#include "app/model/Selection.hpp"
#include "app/model/ViewSelection.hpp"
#include "app/model/WindowState.hpp"
#include "app/tools/ToolHost.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/agents/AgentSession.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/chat/ChatItem.hpp"
#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/Brief.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "kit/core/documents/Project.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/timing/LayerRef.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/core/timing/TimingIssue.hpp"
#include "kit/media/AudioOutput.hpp"
#include "kit/core/editing/SceneEditor.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/FileWatcher.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/SceneBuilding.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/support/VersionHistory.hpp"
#include "kit/web/player/PreviewEvent.hpp"
#include "app/notify/NotificationCentre.hpp"

#include <QImage>
#include <QPointF>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {

class DesktopServices;
class FileChooser;
class Notifier;
class ToolApprovals;

/// The one model of the running application: the open project and everything
/// the windows show, held as one object per concern. Confined to the main
/// thread. Every property a view reads has a change signal on its concern; a
/// write that stores an equal value emits nothing, so a view that does not
/// read the playhead is never woken by playback.
///
/// The model makes the concerns, wires their effects on one another, and keeps
/// the operations that cross them: launching, opening and leaving a project,
/// and a new video. Every task it starts is a `GuardedTask` holding the guard
/// of a `TaskSlot`: the model's own, the open project's, or a slot of the
/// concern whose newer work replaces older work. Leaving the project cancels
/// its work; dropping the model cancels all of it.
class AppModel : public QObject {
    Q_OBJECT

public:
    using HistoryFactory = std::function<std::shared_ptr<VersionHistory>(std::filesystem::path root)>;
    /// An edit of a scene or timeline document.
    using SceneEdit = DocumentWrites::SceneEdit;

    /// Everything the model works with, made by the program (or by a test).
    struct Services {
        SettingsStore& settings;
        std::shared_ptr<TimerSource> timers;
        AudioOutputFactory audioOutput;
        std::shared_ptr<ShellEnvironment> shell;
        std::function<std::unique_ptr<SceneBuilding>()> makeBuilder;
        std::function<std::unique_ptr<ToolHost>()> makeToolHost;
        HistoryFactory makeHistory;
        FileWatcher::Factory makeWatcher;
        std::shared_ptr<FileChooser> fileChooser;
        std::shared_ptr<DesktopServices> desktop;
        std::shared_ptr<const Notifier> notifier;
        ProjectOperations projects = ProjectOperations::real();
        /// The agents the user can choose from; empty for the standard ones.
        AgentChoice::Catalogue agentCatalogue = {};
    };

    /// The first message of every new video's conversation.
    static constexpr std::string_view draftingMessage =
        "Draft the storyboard for this video from brief.json, with a rough scene for every card.";

    /// Makes, in this order, playback with its music player, the agent
    /// choice, the scene builder, the tool host, the agent permissions and the
    /// tool approvals, then reads "timeline.snap". Opens no project and starts no task.
    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- The open project and its timing ----
    /// The open project's documents, their resolved timing, the load's failure and the layer types.
    ProjectTiming& timing() { return timing_; }
    const ProjectTiming& timing() const { return timing_; }
    /// The file loop: the project folder's changes, applied once it is quiet.
    FolderChanges& folderChanges() { return folderChanges_; }

    // ---- What the window shows ----
    /// The workspace, the preview's mode, the sidebar's tab, the chat's scope,
    /// the sheets and the inline text edit.
    WindowState& windowState() { return windowState_; }
    const WindowState& windowState() const { return windowState_; }
    /// As `EditorNavigation::setPreviewMode` and `setChatScope` do.
    void setPreviewMode(PreviewMode value) { navigation_.setPreviewMode(value); }
    void setChatScope(ChatScope value) { navigation_.setChatScope(value); }
    /// The tool server's and the desktop's failures on the error line.
    Notices& notices() { return notices_; }
    const Notices& notices() const { return notices_; }

    // ---- Art direction ----
    /// The open project's art direction, its delayed writes and the website import's progress.
    ProjectArtDirection& artDirection() { return artDirection_; }
    const ProjectArtDirection& artDirection() const { return artDirection_; }

    // ---- Generation ----
    /// The video generation's phase and the scenes the program's turns work on.
    Generation& generation() { return generation_; }
    const Generation& generation() const { return generation_; }
    /// The generation of the whole video from its storyboard, its Stop, and its scene prompts.
    VideoGeneration& videoGeneration() { return videoGeneration_; }
    /// The card edits and agent requests behind the storyboard board.
    StoryboardRequests& storyboardRequests() { return storyboardRequests_; }

    // ---- Music ----
    /// The open project's waveform, the music import and the edits of the music analysis.
    ProjectMusic& music() { return music_; }
    const ProjectMusic& music() const { return music_; }

    // ---- Selection ----
    /// The selected scene, layer and the layer's bounds.
    Selection& selection() { return selection_; }
    const Selection& selection() const { return selection_; }
    /// As `EditorNavigation::setSelectedSceneID` does.
    void setSelectedSceneID(std::optional<std::string> value) { navigation_.setSelectedSceneID(std::move(value)); }

    // ---- Builds, thumbnails and playback ----
    /// The scenes' build versions, build and runtime errors, and thumbnails.
    Builds& builds() { return builds_; }
    const Builds& builds() const { return builds_; }
    /// The preview's transport: the playhead, the video time, play and pause, the music.
    Playback& playback() { return playback_; }
    const Playback& playback() const { return playback_; }

    // ---- Conversation ----
    /// The chat logs, running turns, unseen replies and agent sessions of the open project.
    Conversation& conversation() { return conversation_; }
    const Conversation& conversation() const { return conversation_; }
    /// The agent's turns and sessions: send, stop, clear, switch the agent, repair a failing scene.
    AgentTurns& turns() { return turns_; }
    const AgentTurns& turns() const { return turns_; }

    // ---- History and errors ----
    /// The open project's versions, the manual edits waiting to become one, and the error line's failure.
    EditHistory& editHistory() { return editHistory_; }
    const EditHistory& editHistory() const { return editHistory_; }

    // ---- Scene edits ----
    /// The scene list, the transitions and the selected scene's name, background and length.
    SceneEdits& sceneEdits() { return sceneEdits_; }

    // ---- Settings ----
    /// Whether the timeline snaps layer edges to the beat.
    BeatSnap& beatSnap() { return beatSnap_; }
    const BeatSnap& beatSnap() const { return beatSnap_; }

    // ---- Owned services ----
    AgentChoice& agents() { return *agents_; }
    /// Whether the selected agent is installed and the launch's search has finished.
    AgentAvailability& agentAvailability() { return agentAvailability_; }
    const AgentAvailability& agentAvailability() const { return agentAvailability_; }
    AgentPermissions& permissions() { return *permissions_; }
    ToolApprovals& approvals() { return *approvals_; }
    ToolHost& toolHost() { return *toolHost_; }
    /// What the tool host reads and does in this model: the open project, the
    /// selection, the folder's latest changes and the tool approvals.
    ToolContext toolContext();

    // ---- Queries ----
    /// "project" for the project chat; "scene:" and the selected scene's id
    /// ("scene:" alone without one) for the scene chat.
    std::string currentScopeKey() const;
    /// The first resolved scene with the selected id; null when there is none.
    const ResolvedScene* selectedScene() const { return selection_.scene(); }
    /// The selected layer of the selected scene; null when there is none.
    const ResolvedScene::Layer* selectedLayer() const { return selection_.layer(); }

    // ---- Navigation ----
    /// The scene and layer on screen, the preview's mode, the chat's scope, the
    /// live preview's reports and the moves through the history.
    EditorNavigation& navigation() { return navigation_; }
    /// As `EditorNavigation::select` does.
    void select(std::optional<LayerRef> layer) { navigation_.select(std::move(layer)); }

    // ---- Operations ----

    // ---- Builds and thumbnails ----
    /// Builds one scene of the open project, as `Builds::build` does.
    QCoro::Task<void> build(std::string sceneId) { return builds_.build(std::move(sceneId), projectAlive_); }

    // ---- Start-up and opening ----
    /// The launch work, once per process: agent detection and the tool server, side by side.
    void launch();
    /// The main window shows: launches and, the first time only, opens the
    /// last project (or the sample) once the tool server has started or failed.
    void editorAppeared();
    /// Opens a project folder; `remember` stores it as the last project. A
    /// folder whose project does not load, or that takes no guides, becomes
    /// `loadError` and leaves the open project as it was: on screen, watched,
    /// with its agent sessions.
    void open(std::filesystem::path root, bool remember);
    /// Opens the sample project, creating it first when it is missing.
    void openSample();
    /// Makes a new project folder from a brief, opens it, imports the music
    /// and asks the agent to draft the storyboard.
    void createVideo(Brief brief, std::optional<std::filesystem::path> logo, std::optional<std::filesystem::path> music);
    /// Asks for a project folder and opens it.
    void presentOpenPanel();

    // ---- Manual-edit checkpoints ----
    /// Edits scenes/<id>/scene.json; a change becomes a version of the scene's
    /// scope 1.2 s after the last edit. A failure becomes the history's error.
    void editScene(const std::string& sceneId, std::string label, const SceneEdit& edit)
    {
        documents_.editScene(sceneId, std::move(label), edit);
    }
    /// Edits timeline.json (its whole-video layers); a change becomes a
    /// version of the project 1.2 s after the last edit.
    void editVideoLayers(std::string label, const SceneEdit& edit) { documents_.editVideoLayers(std::move(label), edit); }

    // ---- Layer edits ----
    /// The edits of the selected scene's layers and the beat queries of their windows.
    LayerEdits& layerEdits() { return layerEdits_; }
    const LayerEdits& layerEdits() const { return layerEdits_; }
    /// The pictures, fonts and logo the user copies into the project.
    ProjectFiles& projectFiles() { return projectFiles_; }

    // ---- Project path and outside editor ----
    /// The project folder's path on the clipboard, and the project in a code editor.
    OutsideEditor& outsideEditor() { return outsideEditor_; }


    // ---- Art-direction requests ----
    /// The board opened on the file, the scenes restyled to follow it, and a website's brand read into it.
    ArtDirectionRequests& artDirectionRequests() { return artDirectionRequests_; }

    // ---- Agent set-up ----
    /// The clipboard, the custom agent's open panel, the sign-in terminal and the connection check.
    AgentSetup& agentSetup() { return agentSetup_; }

    // ---- Onboarding ----
    /// The first-run flow's settings, projects folder, notifications and the new-video sheet after it.
    Onboarding& onboarding() { return onboarding_; }
    const Onboarding& onboarding() const { return onboarding_; }

private:
    /// After every shown project: the music player follows it and the
    /// selection, playhead and video time stay inside its timing.
    void followTiming();
    void followProjectMusic();
    /// The scene's chat, with the scene selected.
    void showSceneChat(std::string sceneId);
    /// The art direction reads its file again and the running turns note the scenes changed under them.
    void noteFolderChanges(const std::set<std::string>& paths);

    Services services_;

    ProjectTiming timing_;
    Generation generation_;
    Playback playback_;
    Selection selection_;
    WindowState windowState_;
    Notices notices_;
    Conversation conversation_;
    std::unique_ptr<AgentChoice> agents_;
    AgentAvailability agentAvailability_;
    bool launched_ = false;
    bool openedInitialProject_ = false;
    /// Done once the tool server's start has finished, well or not.
    std::optional<Completion<Done>> toolHostStarted_;
    Builds builds_;
    std::unique_ptr<ToolHost> toolHost_;
    std::unique_ptr<AgentPermissions> permissions_;
    std::unique_ptr<ToolApprovals> approvals_;
    EditHistory editHistory_;
    DocumentWrites documents_;
    SceneEdits sceneEdits_;
    LayerEdits layerEdits_;
    EditorNavigation navigation_;
    ProjectFiles projectFiles_;
    ProjectMusic music_;
    ProjectArtDirection artDirection_;
    FolderChanges folderChanges_;
    Onboarding onboarding_;
    AgentSetup agentSetup_;
    OutsideEditor outsideEditor_;
    AgentTurns turns_;
    ArtDirectionRequests artDirectionRequests_;
    BeatSnap beatSnap_;
    VideoGeneration videoGeneration_;
    StoryboardRequests storyboardRequests_;

    // ---- Start-up and opening ----
    GuardedTask<> startToolHost(Completion<Done> started, TaskGuard model);
    GuardedTask<> openInitialProjectOnceToolsStarted(TaskGuard model);
    void openInitialProject();
    void leaveProject();
    GuardedTask<> prepareNewVideo(std::filesystem::path folder, std::optional<std::filesystem::path> music,
                                  TaskGuard project);
    GuardedTask<> askForProject(TaskGuard model);

    /// Ends only with the model: the guard of work that no newer request replaces.
    TaskSlot lifetime_;
    TaskGuard modelAlive_ = lifetime_.start();
    /// The work of the open project: leaving it, or opening another, cancels it.
    TaskSlot projectWork_;
    TaskGuard projectAlive_ = projectWork_.start();
};

} // namespace zoetra
