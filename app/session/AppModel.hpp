#pragma once

#include "app/model/AgentAvailability.hpp"
#include "app/model/AgentSetup.hpp"
#include "app/model/BeatSnap.hpp"
#include "app/model/Notices.hpp"
#include "app/model/Onboarding.hpp"
#include "app/model/WindowState.hpp"
#include "app/session/ModelServices.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zoetra {

class AgentChoice;
class AgentPermissions;
class AgentTurns;
class ArtDirectionRequests;
class Builds;
class Conversation;
class EditHistory;
class EditorNavigation;
class FolderChanges;
class Generation;
class LayerEdits;
class OpenProject;
class OutsideEditor;
class Playback;
class ProjectArtDirection;
class ProjectFiles;
class ProjectMusic;
class ProjectSession;
class SceneEdits;
class SceneEditor;
class Selection;
class StoryboardRequests;
class ToolApprovals;
class ToolHost;
class VideoGeneration;
struct Brief;
struct LayerRef;
struct ToolContext;

/// The one model of the running application: the application-wide concerns
/// (the window's state, the notices, the agents, their permissions and
/// approvals, the tool host, onboarding and agent set-up, the beat snap) and
/// the session of the open project, which owns every concern bound to that
/// project. Confined to the main thread. Every property a view reads has a
/// change signal on its concern; a write that stores an equal value emits
/// nothing, so a view that does not read the playhead is never woken by playback.
///
/// The model makes the concerns and keeps the operations that cross them:
/// launching, opening a project and a new video. Opening a project that loads
/// replaces the session: the old one leaves its project (its work is
/// cancelled), `sessionChanged` tells the views to bind to the new one, and the
/// old one goes, or, while agent turns of its project still run to their end,
/// goes once they have ended.
/// Before the first project there is a session without a project. The
/// accessors of the per-project concerns (`openProject()`, `selection()`, …) read
/// the current session: hold on to what they return only until
/// `sessionChanged`. Every task the model starts is a `GuardedTask` holding the
/// guard of a `TaskSlot`: the model's own or the session's; dropping the model
/// cancels all of it.
class AppModel : public QObject {
    Q_OBJECT

public:
    using Services = ModelServices;
    using HistoryFactory = ModelServices::HistoryFactory;
    /// An edit of a scene or timeline document, as `DocumentWrites::SceneEdit`.
    using SceneEdit = std::function<void(SceneEditor&)>;


    /// Makes, in this order, the agent choice, the tool host, the agent
    /// permissions and the tool approvals, reads "timeline.snap", then makes
    /// the session without a project. Opens no project and starts no task.
    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;

    /// The open project's session; one without a project before the first opens.
    ProjectSession& session() { return *session_; }
    const ProjectSession& session() const { return *session_; }

    // ---- The open project and its timing ----
    /// The open project's documents, their resolved timing, the load's failure and the layer types.
    OpenProject& openProject();
    const OpenProject& openProject() const;
    /// The file loop: the project folder's changes, applied once it is quiet.
    FolderChanges& folderChanges();

    // ---- What the window shows ----
    /// The workspace, the preview's mode, the sidebar's tab, the chat's scope,
    /// the sheets and the inline text edit.
    WindowState& windowState() { return windowState_; }
    const WindowState& windowState() const { return windowState_; }
    /// As `EditorNavigation::setPreviewMode` and `setChatScope` do.
    void setPreviewMode(PreviewMode value);
    void setChatScope(ChatScope value);
    /// The tool server's and the desktop's failures on the error line.
    Notices& notices() { return notices_; }
    const Notices& notices() const { return notices_; }

    // ---- Art direction ----
    /// The open project's art direction, its delayed writes and the website import's progress.
    ProjectArtDirection& artDirection();
    const ProjectArtDirection& artDirection() const;

    // ---- Generation ----
    /// The video generation's phase and the scenes the program's turns work on.
    Generation& generation();
    const Generation& generation() const;
    /// The generation of the whole video from its storyboard, its Stop, and its scene prompts.
    VideoGeneration& videoGeneration();
    /// The card edits and agent requests behind the storyboard board.
    StoryboardRequests& storyboardRequests();

    // ---- Music ----
    /// The open project's waveform, the music import and the edits of the music analysis.
    ProjectMusic& music();
    const ProjectMusic& music() const;

    // ---- Selection ----
    /// The selected scene, layer and the layer's bounds.
    Selection& selection();
    const Selection& selection() const;
    /// As `EditorNavigation::setSelectedSceneID` does.
    void setSelectedSceneID(std::optional<std::string> value);

    // ---- Builds, thumbnails and playback ----
    /// The scenes' build versions, build and runtime errors, and thumbnails.
    Builds& builds();
    const Builds& builds() const;
    /// The preview's transport: the playhead, the video time, play and pause, the music.
    Playback& playback();
    const Playback& playback() const;

    // ---- Conversation ----
    /// The chat logs, running turns, unseen replies and agent sessions of the open project.
    Conversation& conversation();
    const Conversation& conversation() const;
    /// The agent's turns and sessions: send, stop, clear, switch the agent, repair a failing scene.
    AgentTurns& turns();
    const AgentTurns& turns() const;

    // ---- History and errors ----
    /// The open project's versions, the manual edits waiting to become one, and the error line's failure.
    EditHistory& editHistory();
    const EditHistory& editHistory() const;

    // ---- Scene edits ----
    /// The scene list, the transitions and the selected scene's name, background and length.
    SceneEdits& sceneEdits();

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
    /// selection, the folder's latest changes (each of the session open at the
    /// time of asking) and the tool approvals.
    ToolContext toolContext();

    // ---- Queries ----
    /// "project" for the project chat; "scene:" and the selected scene's id
    /// ("scene:" alone without one) for the scene chat.
    std::string currentScopeKey() const;
    /// The first resolved scene with the selected id; null when there is none.
    const ResolvedScene* selectedScene() const;
    /// The selected layer of the selected scene; null when there is none.
    const ResolvedScene::Layer* selectedLayer() const;

    // ---- Navigation ----
    /// The scene and layer on screen, the preview's mode, the chat's scope, the
    /// live preview's reports and the moves through the history.
    EditorNavigation& navigation();
    /// As `EditorNavigation::select` does.
    void select(std::optional<LayerRef> layer);

    // ---- Operations ----

    // ---- Builds and thumbnails ----
    /// Builds one scene of the open project, as `Builds::build` does.
    QCoro::Task<void> build(std::string sceneId);

    // ---- Start-up and opening ----
    /// The launch work, once per process: agent detection and the tool server, side by side.
    void launch();
    /// The main window shows: launches and, the first time only, opens the
    /// last project (or the sample) once the tool server has started or failed.
    void editorAppeared();
    /// Opens a project folder; `remember` stores it as the last project. A
    /// folder whose project does not load, or that takes no guides, becomes
    /// `loadError` and leaves the open project as it was: on screen, watched,
    /// with its agent sessions. One that loads replaces the session.
    void open(std::filesystem::path root, bool remember);
    /// Opens the sample project, creating it first when it is missing.
    void openSample();
    /// Makes a new project folder from a brief, opens it, imports the music
    /// and asks the agent to draft the storyboard.
    void createVideo(Brief brief, std::optional<std::filesystem::path> logo, std::optional<std::filesystem::path> music);
    /// Asks for a project folder and opens it.
    void presentOpenPanel();

    // ---- The end ----
    /// The longest the application's end waits for the open project's last edits to be recorded.
    static constexpr std::chrono::seconds finishingTime{2};
    /// The longest the application's end waits for a song still being added.
    static constexpr std::chrono::seconds musicImportTime{60};
    /// The application ends: the open project's session leaves its project.
    /// A song still being added is waited for first (its files and its
    /// version "Added music"), for `musicImportTime` at the most. Ends once the
    /// manual edits not yet recorded are a version of their own in its
    /// history, or after `finishingTime` more at the latest.
    QCoro::Task<void> finish();

    // ---- Manual-edit checkpoints ----
    /// Edits scenes/<id>/scene.json; a change becomes a version of the scene's
    /// scope 1.2 s after the last edit. A failure becomes the history's error.
    void editScene(const std::string& sceneId, std::string label, const SceneEdit& edit);
    /// Edits timeline.json (its whole-video layers); a change becomes a
    /// version of the project 1.2 s after the last edit.
    void editVideoLayers(std::string label, const SceneEdit& edit);

    // ---- Layer edits ----
    /// The edits of the selected scene's layers and the beat queries of their windows.
    LayerEdits& layerEdits();
    const LayerEdits& layerEdits() const;
    /// The pictures, fonts and logo the user copies into the project.
    ProjectFiles& projectFiles();

    // ---- Project path and outside editor ----
    /// The project folder's path on the clipboard, and the project in a code editor.
    OutsideEditor& outsideEditor();

    // ---- Art-direction requests ----
    /// The board opened on the file, the scenes restyled to follow it, and a website's brand read into it.
    ArtDirectionRequests& artDirectionRequests();

    // ---- Agent set-up ----
    /// The clipboard, the custom agent's open panel, the sign-in terminal and the connection check.
    AgentSetup& agentSetup() { return agentSetup_; }

    // ---- Onboarding ----
    /// The first-run flow's settings, projects folder, notifications and the new-video sheet after it.
    Onboarding& onboarding() { return onboarding_; }
    const Onboarding& onboarding() const { return onboarding_; }

signals:
    /// A new session has replaced the old one, which goes right after:
    /// whatever holds the old one's concerns binds to the new ones. The new
    /// session shows its project after the signal, through its concerns' own
    /// signals.
    void sessionChanged();

private:
    std::unique_ptr<ProjectSession> makeSession();
    /// The open project's session leaves its project and a new one takes its
    /// place; the old one goes once `sessionChanged` has moved everyone to the
    /// new one. Nothing of a session opens a project (only the model's own
    /// tasks, the menus and the new-video sheet do), so the old one is never on
    /// the stack here.
    void replaceSession();
    /// Drops a session that has left its project at once, or keeps it, a child
    /// of the model, until the agent turns still running there have ended: an
    /// interrupted turn ends when its stream ends, and a generation's review
    /// then marks the left project generated.
    void retire(std::unique_ptr<ProjectSession> left);

    Services services_;

    WindowState windowState_;
    Notices notices_;
    std::unique_ptr<AgentChoice> agents_;
    AgentAvailability agentAvailability_;
    bool launched_ = false;
    bool openedInitialProject_ = false;
    /// Done once the tool server's start has finished, well or not.
    std::optional<Completion<Done>> toolHostStarted_;
    std::unique_ptr<ToolHost> toolHost_;
    std::unique_ptr<AgentPermissions> permissions_;
    std::unique_ptr<ToolApprovals> approvals_;
    Onboarding onboarding_;
    AgentSetup agentSetup_;
    BeatSnap beatSnap_;
    /// The open project's session; it goes before the application-wide concerns it uses.
    std::unique_ptr<ProjectSession> session_;

    // ---- Start-up and opening ----
    GuardedTask<> startToolHost(Completion<Done> started, TaskGuard model);
    GuardedTask<> openInitialProjectOnceToolsStarted(TaskGuard model);
    void openInitialProject();
    GuardedTask<> prepareNewVideo(std::filesystem::path folder, std::optional<std::filesystem::path> music,
                                  TaskGuard project);
    GuardedTask<> askForProject(TaskGuard model);

    /// Ends only with the model: the guard of work that no newer request replaces.
    TaskSlot lifetime_;
    TaskGuard modelAlive_ = lifetime_.start();
};

} // namespace zoetra
