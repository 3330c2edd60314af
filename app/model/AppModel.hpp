#pragma once

#include "app/conversation/GenerationState.hpp"
#include "app/conversation/PendingApproval.hpp"
#include "app/conversation/SessionConfig.hpp"
#include "app/model/Conversation.hpp"
#include "app/model/ViewSelection.hpp"
#include "app/model/WebsiteImport.hpp"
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
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/core/timing/TimingIssue.hpp"
#include "kit/media/AudioOutput.hpp"
#include "kit/media/MusicImporter.hpp"
#include "kit/media/MusicPlayer.hpp"
#include "kit/support/FileWatcher.hpp"
#include "kit/support/SceneBuilding.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/support/VersionHistory.hpp"
#include "kit/web/player/PreviewEvent.hpp"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QCoro/QCoroTask>

#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {

struct ApprovalSubject;
class DesktopServices;
class FileChooser;
class Notifier;

/// The one model of the running application: the open project and everything
/// the windows show. Confined to the main thread. Every property a view reads
/// has a change signal; a write that stores an equal value emits nothing, so a
/// view that does not read the playhead is never woken by playback.
///
/// Its operations are spread over one source file per concern (opening, the
/// file loop, builds, playback, edits, history, art direction, the agent's
/// turns). Every task it starts is kept in a `TaskSlot` and checks after every
/// `co_await` that the model still lives: dropping the model cancels them all.
class AppModel : public QObject {
    Q_OBJECT

public:
    using WebsiteImport = zoetra::WebsiteImport;
    using Waveform = MusicImporter::Waveform;
    using HistoryFactory = std::function<std::shared_ptr<VersionHistory>(std::filesystem::path root)>;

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
        std::unique_ptr<Conversation> conversation;
        /// The agents the user can choose from; empty for the standard ones.
        AgentChoice::Catalogue agentCatalogue = {};
    };

    /// The settings key of `snapToBeats`.
    static constexpr std::string_view snapKey = "timeline.snap";
    /// The text of a failed art-direction load.
    static constexpr std::string_view artDirectionUnreadable = "The art direction file couldn't be read.";

    /// Makes, in this order, the music player, the agent choice, the scene
    /// builder, the tool host and the agent permissions, then reads
    /// "timeline.snap". Opens no project and starts no task.
    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- The open project and its timing ----
    const std::optional<Project>& project() const { return project_; }
    const std::vector<ResolvedScene>& scenes() const { return scenes_; }
    const std::optional<ResolvedVideo>& video() const { return video_; }
    const std::optional<Storyboard>& storyboard() const { return storyboard_; }
    const std::optional<Brief>& brief() const { return brief_; }
    const std::vector<TimingIssue>& timingIssues() const { return timingIssues_; }
    const std::optional<std::string>& loadError() const { return loadError_; }
    void setLoadError(std::optional<std::string> value);

    // ---- What the window shows ----
    PreviewMode previewMode() const { return previewMode_; }
    /// Stops playback and clears the layer selection when the mode changes; the
    /// whole video starts at the selected scene.
    void setPreviewMode(PreviewMode value);
    double videoTime() const { return videoTime_; }
    void setVideoTime(double value);
    WorkspaceTab workspaceTab() const { return workspaceTab_; }
    void setWorkspaceTab(WorkspaceTab value);
    bool showingNewVideo() const { return showingNewVideo_; }
    void setShowingNewVideo(bool value);
    bool showingArtDirection() const { return showingArtDirection_; }
    void setShowingArtDirection(bool value);
    SidebarTab sidebarTab() const { return sidebarTab_; }
    void setSidebarTab(SidebarTab value);
    ChatScope chatScope() const { return chatScope_; }
    /// Refreshes the history position of the newly shown scope.
    void setChatScope(ChatScope value);

    // ---- Art direction ----
    const std::optional<ArtDirection>& artDirection() const { return artDirection_; }
    void setArtDirection(std::optional<ArtDirection> value);
    const std::optional<std::string>& artDirectionError() const { return artDirectionError_; }
    void setArtDirectionError(std::optional<std::string> value);
    bool artDirectionEdited() const { return artDirectionEdited_; }
    void setArtDirectionEdited(bool value);

    // ---- Generation ----
    const std::optional<GenerationState>& generation() const { return generation_; }
    void setGeneration(std::optional<GenerationState> value);
    const std::set<std::string>& generatingScenes() const { return generatingScenes_; }
    void setGeneratingScenes(std::set<std::string> value);

    // ---- Music ----
    const std::optional<Waveform>& waveform() const { return waveform_; }
    void setWaveform(std::optional<Waveform> value);
    bool analyzingMusic() const { return analyzingMusic_; }
    void setAnalyzingMusic(bool value);
    MusicPlayer& musicPlayer() { return musicPlayer_; }

    // ---- Selection ----
    const std::optional<std::string>& selectedSceneID() const { return selectedSceneID_; }
    /// Clears the layer selection and refreshes the history position when the scene changes.
    void setSelectedSceneID(std::optional<std::string> value);
    const std::optional<std::string>& selectedLayerID() const { return selectedLayerID_; }
    void setSelectedLayerID(std::optional<std::string> value);
    /// The selected layer's bounds as the preview reports them.
    const std::optional<QRectF>& selectionRect() const { return selectionRect_; }
    void setSelectionRect(std::optional<QRectF> value);
    const std::map<std::string, LayerTypeInfo>& layerTypes() const { return layerTypes_; }
    void setLayerTypes(std::map<std::string, LayerTypeInfo> value);
    const std::optional<std::string>& editingTextLayer() const { return editingTextLayer_; }
    void setEditingTextLayer(std::optional<std::string> value);

    // ---- Builds, thumbnails and playback ----
    const std::map<std::string, QImage>& thumbnails() const { return thumbnails_; }
    void setThumbnails(std::map<std::string, QImage> value);
    double playhead() const { return playhead_; }
    void setPlayhead(double value);
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool value);
    const std::map<std::string, int>& buildVersions() const { return buildVersions_; }
    void setBuildVersions(std::map<std::string, int> value);
    const std::map<std::string, std::string>& buildErrors() const { return buildErrors_; }
    void setBuildErrors(std::map<std::string, std::string> value);
    const std::map<std::string, std::string>& runtimeErrors() const { return runtimeErrors_; }
    void setRuntimeErrors(std::map<std::string, std::string> value);

    // ---- Conversation ----
    const std::map<std::string, std::vector<ChatItem>>& chats() const { return chats_; }
    void setChats(std::map<std::string, std::vector<ChatItem>> value);
    const std::set<std::string>& busyScopes() const { return busyScopes_; }
    void setBusyScopes(std::set<std::string> value);
    const std::map<std::string, std::string>& workingLayers() const { return workingLayers_; }
    void setWorkingLayers(std::map<std::string, std::string> value);
    const std::set<std::string>& liveEditedScenes() const { return liveEditedScenes_; }
    void setLiveEditedScenes(std::set<std::string> value);
    const std::map<std::string, std::string>& unseenReplies() const { return unseenReplies_; }
    void setUnseenReplies(std::map<std::string, std::string> value);
    const std::optional<AgentInstallation>& agentInstallation() const { return agentInstallation_; }
    void setAgentInstallation(std::optional<AgentInstallation> value);
    bool agentDetectionFinished() const { return agentDetectionFinished_; }
    void setAgentDetectionFinished(bool value);
    const std::vector<PendingApproval>& pendingApprovals() const { return pendingApprovals_; }
    void setPendingApprovals(std::vector<PendingApproval> value);

    // ---- History and errors ----
    const std::optional<VersionHistory::Position>& history() const { return history_; }
    void setHistory(std::optional<VersionHistory::Position> value);
    const std::optional<std::string>& historyError() const { return historyError_; }
    void setHistoryError(std::optional<std::string> value);
    const std::optional<std::string>& toolError() const { return toolError_; }
    void setToolError(std::optional<std::string> value);

    // ---- Settings and imports ----
    bool snapToBeats() const { return snapToBeats_; }
    /// Stores the value under "timeline.snap" on every write, changed or not;
    /// a settings file that cannot be written keeps the value in memory only.
    void setSnapToBeats(bool value);
    const std::optional<WebsiteImport>& websiteImport() const { return websiteImport_; }
    void setWebsiteImport(std::optional<WebsiteImport> value);

    // ---- Owned services ----
    AgentChoice& agents() { return *agents_; }
    AgentPermissions& permissions() { return *permissions_; }
    ToolHost& toolHost() { return *toolHost_; }

    // ---- Queries ----
    /// "project" for the project chat; "scene:" and the selected scene's id
    /// ("scene:" alone without one) for the scene chat.
    std::string currentScopeKey() const;
    /// The first resolved scene with the selected id; null when there is none.
    const ResolvedScene* selectedScene() const;
    /// The selected layer of the selected scene; null when there is none.
    const ResolvedScene::Layer* selectedLayer() const;
    /// The parameters the inspector shows for a layer of the selected scene:
    /// those its type declares, then its other plain properties, by key.
    std::vector<ParamSpec> params(const std::string& layerId) const;
    /// The layer's "text" parameter of kind string, if it has one.
    std::optional<ParamSpec> textParam(const std::string& layerId) const;
    /// The scene document's name, or the id when it has none or is unknown.
    std::string sceneName(const std::string& sceneId) const;
    /// An undo is possible in the scope on screen: it has an older version and no running turn.
    bool canUndo() const;
    /// A redo is possible in the scope on screen: it has a newer version and no running turn.
    bool canRedo() const;

    // ---- Operations ----
    /// Selects a layer of the selected scene, or none. A different layer ends
    /// the inline text edit and moves the sidebar from the chat to the design
    /// tab; any selection ends text editing in the active window.
    void select(std::optional<std::string> layerId);
    /// Stops playback and the music; the playhead and video time stay.
    void pause();
    /// Asks the history for the position of the scope on screen; an answer
    /// that comes after the scope changed is dropped. Nothing without a history.
    void refreshHistory();

    /// Loads the project at `root`, resolves its timing and publishes the
    /// project, scenes, video, storyboard, brief, music and timing issues, and
    /// keeps the selection, playhead and video time inside them. Throws the
    /// load's failure, and then changes nothing.
    void reloadTiming(const std::filesystem::path& root);
    /// Reloads `art-direction.json`, unless it holds exactly the bytes this
    /// program wrote last. A file that cannot be read keeps the last good one
    /// and sets `artDirectionError`.
    void loadArtDirection();

    /// A message the user wrote, for the chat on screen.
    void send(std::string message);
    /// Runs one agent turn in `scope`; returns whether it ran to its end.
    QCoro::Task<bool> runTurn(SessionScope scope, std::string text, bool fromUser,
                              std::optional<std::string> label = std::nullopt);

    // ---- Chat log ----
    /// Adds `item` at the end of the log of `scopeKey`; writes nothing.
    void append(ChatItem item, const std::string& scopeKey);
    /// Writes every scope's log and conversation id to `.zoetra/chats.json`
    /// at once. Nothing without a project; a failed write is ignored (the logs
    /// stay in memory and the next write carries them).
    void persistChats();
    /// `.zoetra/chats.json` in the open project; none without one.
    std::optional<std::filesystem::path> persistenceURL() const;
    /// Clears the chat on screen: denies its pending approvals, interrupts its
    /// agent and forgets its session and conversation id (its next turn starts
    /// a fresh conversation), empties its log and writes the file. A turn that
    /// still runs there goes on until its stream ends.
    void clearChat();

    // ---- Tool approvals ----
    /// Whether the agent may run `tool` with `input`; `scope` is the scope key
    /// of the asking session. Answers at once when the user's settings allow
    /// it; otherwise queues a request in `pendingApprovals`, asks for the
    /// user's attention and waits for the answer (the user's, a stop or clear
    /// of the scope, approve-everything, or deny when the model goes away).
    /// Main thread; other calls go on meanwhile.
    QCoro::Task<bool> requestApproval(std::string tool, JSONValue input, std::optional<std::string> scope);
    /// The approval card's answer to the request `id`: Deny (allow false),
    /// Allow Once (allow), Always Allow (allow and always: the request's rule
    /// is remembered). Nothing when `id` is no longer pending.
    void resolveApproval(const std::string& id, bool allow, bool always);
    /// Turns approve-everything on and allows every pending request.
    void approveEverything();

    // ---- Agent sessions ----
    /// Makes the agent with harness id `harnessId` the selected one. A switch
    /// (also confirming the default agent while no choice is stored) stops
    /// every running turn and drops every session and conversation id, so that
    /// each scope starts a fresh conversation; the chat logs stay.
    void useAgent(std::string harnessId);
    /// Searches again for installed agents and takes the selected one's installation.
    QCoro::Task<void> redetectAgents();
    /// Stops every running turn: denies each busy scope's pending approvals
    /// and interrupts its agent. The turns end when their streams end.
    void interruptAllAgents();

signals:
    void projectChanged();
    void scenesChanged();
    void videoChanged();
    void storyboardChanged();
    void briefChanged();
    void timingIssuesChanged();
    void loadErrorChanged();
    void previewModeChanged();
    void videoTimeChanged();
    void workspaceTabChanged();
    void showingNewVideoChanged();
    void showingArtDirectionChanged();
    void sidebarTabChanged();
    void chatScopeChanged();
    void artDirectionChanged();
    void artDirectionErrorChanged();
    void artDirectionEditedChanged();
    void generationChanged();
    void generatingScenesChanged();
    void waveformChanged();
    void analyzingMusicChanged();
    void selectedSceneIDChanged();
    void selectedLayerIDChanged();
    void selectionRectChanged();
    void layerTypesChanged();
    void editingTextLayerChanged();
    void thumbnailsChanged();
    void playheadChanged();
    void isPlayingChanged();
    void buildVersionsChanged();
    void buildErrorsChanged();
    void runtimeErrorsChanged();
    void chatsChanged();
    void busyScopesChanged();
    void workingLayersChanged();
    void liveEditedScenesChanged();
    void unseenRepliesChanged();
    void agentInstallationChanged();
    void agentDetectionFinishedChanged();
    void pendingApprovalsChanged();
    void historyChanged();
    void historyErrorChanged();
    void toolErrorChanged();
    void snapToBeatsChanged();
    void websiteImportChanged();

private:
    /// Stores `value` and emits `changed`, unless the type compares and the
    /// value equals the stored one.
    template <typename T>
    void assign(T& field, T value, void (AppModel::*changed)())
    {
        if constexpr (std::equality_comparable<T>) {
            if (field == value)
                return;
        }
        field = std::move(value);
        (this->*changed)();
    }

    void setProject(std::optional<Project> value);
    void setScenes(std::vector<ResolvedScene> value);
    void setVideo(std::optional<ResolvedVideo> value);
    void setStoryboard(std::optional<Storyboard> value);
    void setBrief(std::optional<Brief> value);
    void setTimingIssues(std::vector<TimingIssue> value);

    QCoro::Task<void> fetchHistoryPosition(std::shared_ptr<VersionHistory> history, std::string scopeKey,
                                           TaskGuard guard);
    void followProjectMusic(const std::filesystem::path& root, const std::optional<AudioAnalysis>& before);

    Services services_;

    std::optional<Project> project_;
    std::vector<ResolvedScene> scenes_;
    std::optional<ResolvedVideo> video_;
    PreviewMode previewMode_ = PreviewMode::scene;
    double videoTime_ = 0;
    WorkspaceTab workspaceTab_ = WorkspaceTab::edit;
    std::optional<Storyboard> storyboard_;
    std::optional<Brief> brief_;
    bool showingNewVideo_ = false;
    bool showingArtDirection_ = false;
    std::optional<ArtDirection> artDirection_;
    std::optional<std::string> artDirectionError_;
    bool artDirectionEdited_ = false;
    TaskSlot artDirectionSave_;
    std::optional<std::string> lastWrittenArtDirection_;
    std::optional<GenerationState> generation_;
    std::set<std::string> generatingScenes_;
    TaskSlot generationTask_;
    std::optional<Waveform> waveform_;
    bool analyzingMusic_ = false;
    MusicPlayer musicPlayer_;
    std::vector<TimingIssue> timingIssues_;
    std::optional<std::string> loadError_;
    std::optional<std::string> selectedSceneID_;
    std::optional<std::string> selectedLayerID_;
    std::optional<QRectF> selectionRect_;
    std::map<std::string, LayerTypeInfo> layerTypes_;
    std::optional<std::string> editingTextLayer_;
    SidebarTab sidebarTab_ = SidebarTab::chat;
    std::map<std::string, QImage> thumbnails_;
    std::map<std::string, TaskSlot> thumbnailTasks_;
    double playhead_ = 0;
    bool isPlaying_ = false;
    std::map<std::string, int> buildVersions_;
    std::map<std::string, std::string> buildErrors_;
    std::map<std::string, std::string> runtimeErrors_;
    ChatScope chatScope_ = ChatScope::scene;
    std::map<std::string, std::vector<ChatItem>> chats_;
    std::set<std::string> busyScopes_;
    std::map<std::string, std::string> workingLayers_;
    std::set<std::string> liveEditedScenes_;
    std::map<std::string, std::string> unseenReplies_;
    std::optional<AgentInstallation> agentInstallation_;
    bool agentDetectionFinished_ = false;
    std::vector<PendingApproval> pendingApprovals_;
    std::optional<VersionHistory::Position> history_;
    std::optional<std::string> historyError_;
    std::optional<std::string> toolError_;
    std::unique_ptr<AgentChoice> agents_;
    bool launched_ = false;
    bool openedInitialProject_ = false;
    TaskSlot toolHostStarted_;
    std::unique_ptr<SceneBuilding> builder_;
    std::unique_ptr<ToolHost> toolHost_;
    std::unique_ptr<AgentPermissions> permissions_;
    std::map<std::string, SessionConfig> sessionConfigs_;
    std::shared_ptr<VersionHistory> projectHistory_;
    TaskSlot editCheckpointTask_;
    std::map<std::string, std::string> pendingEditLabels_;
    std::map<std::string, std::shared_ptr<AgentSession>> sessions_;
    std::map<std::string, std::string> sessionIDs_;
    std::unique_ptr<FileWatcher> watcher_;
    TaskSlot playTask_;
    std::set<std::string> pendingChanges_;
    TaskSlot reloadTask_;
    bool snapToBeats_ = true;
    std::optional<WebsiteImport> websiteImport_;

    // ---- Tool approvals ----
    /// Appends a request for `subject` to `pendingApprovals`, asks for the
    /// user's attention and returns the completion that carries the answer.
    Completion<bool> queueApproval(std::string tool, const ApprovalSubject& subject, std::optional<std::string> scope);
    /// Answers every pending request of `scopeKey` with deny; requests of
    /// other scopes and without a scope stay.
    void denyApprovals(const std::string& scopeKey);
    /// Takes the pending request `id` out of the list and hands its waiting
    /// call `allow`, in one step, so that no request is answered twice.
    /// Returns the request; none when it is no longer pending.
    std::optional<PendingApproval> answerApproval(const std::string& id, bool allow);

    // ---- Agent sessions ----
    /// The session of a turn in `scope`: the scope's session while the
    /// settings it was started with stay the same, else a new one that resumes
    /// the scope's conversation. Fails with the harness's error, changing nothing.
    QCoro::Task<std::shared_ptr<AgentSession>> session(SessionScope scope, AgentInstallation installation,
                                                       std::filesystem::path root, TaskGuard guard);
    /// The permissions' revision and the selected agent's model choice.
    SessionConfig wantedSessionConfig() const;
    /// The selected agent's harness; Claude Code with its defaults without one.
    std::shared_ptr<AgentHarness> sessionHarness() const;
    TaskSlot agentRedetection_;

    /// One refresh of the history position at a time; a newer one replaces it.
    TaskSlot historyRefresh_;

    friend class AppModelTestAccess;
};

} // namespace zoetra
