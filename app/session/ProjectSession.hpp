#pragma once

#include "app/model/OpenProject.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentPermissions;
class AgentTurns;
class ArtDirectionRequests;
class Builds;
class ChangeAuthors;
class Conversation;
class DocumentWrites;
class EditHistory;
class EditorNavigation;
class FolderChanges;
class Generation;
class LayerEdits;
class Notices;
class OutsideEditor;
class Playback;
class ProjectArtDirection;
class ProjectFiles;
class ProjectLock;
class ProjectMusic;
class ProjectPreview;
class SceneEdits;
class Selection;
class StoryboardRequests;
class ToolApprovals;
class ToolHost;
class VideoGeneration;
class WindowState;
struct ModelServices;

/// The concerns bound to one open project, and that project's work: its
/// timing and file loop, playback with its music player, the selection, the
/// builds, the history and every edit, the art direction, the music, the
/// conversation with the agent's turns, the generation, and the live preview
/// of the page the window lends it. The model makes a
/// session once a project has loaded and drops it when another one replaces it;
/// before the first project there is one without a project. Confined to the
/// main thread.
///
/// Every task bound to the project holds the guard of the session's slot
/// (`projectWork`), so dropping the session cancels all of its work; a task
/// resumed later stops before touching it.
class ProjectSession : public QObject {
    Q_OBJECT

public:
    /// The application-wide concerns the session's concerns read and act through; they outlive it.
    struct AppConcerns {
        WindowState& windowState;
        Notices& notices;
        AgentChoice& agents;
        AgentAvailability& agentAvailability;
        AgentPermissions& permissions;
        ToolApprovals& approvals;
        ToolHost& toolHost;
    };

    /// Makes the concerns and wires their effects on one another; opens no project and starts no task.
    ProjectSession(const ModelServices& services, AppConcerns app, QObject* parent = nullptr);
    ~ProjectSession() override;

    /// Shows the loaded project and starts its work: the chats, the workspace
    /// it opens on, the file loop, the history and a build of every scene.
    /// Keeps `hold`, the program's hold on the folder, while the session lives.
    void open(OpenProject::Documents loaded, std::shared_ptr<ProjectLock> hold);
    /// Before another project replaces this one: the live preview closes (its
    /// page goes with what it showed), a running generation stops (no
    /// scene of this project is animated in the next one), a pending
    /// art-direction write goes into this project at once, its manual edits
    /// are recorded in its own history, its waveform goes, its work is
    /// cancelled, its builds and thumbnails are dropped and playback pauses.
    /// Done once those manual edits are recorded (or failed to be).
    Completion<Done> leave();

    /// Whether agent turns of this project run: they end with their streams, even once it is left.
    bool turnsRunning() const;
    /// The guard of this project's work, which leaving or dropping the session cancels.
    TaskGuard projectWork() const { return projectAlive_; }
    /// "project" for the project chat; "scene:" and the selected scene's id
    /// ("scene:" alone without one) for the scene chat.
    std::string currentScopeKey() const;

    OpenProject& openProject() { return *openProject_; }
    const OpenProject& openProject() const { return *openProject_; }
    FolderChanges& folderChanges() { return *folderChanges_; }
    Generation& generation() { return *generation_; }
    const Generation& generation() const { return *generation_; }
    VideoGeneration& videoGeneration() { return *videoGeneration_; }
    StoryboardRequests& storyboardRequests() { return *storyboardRequests_; }
    Selection& selection() { return *selection_; }
    const Selection& selection() const { return *selection_; }
    Playback& playback() { return *playback_; }
    const Playback& playback() const { return *playback_; }
    Builds& builds() { return *builds_; }
    const Builds& builds() const { return *builds_; }
    EditHistory& editHistory() { return *editHistory_; }
    const EditHistory& editHistory() const { return *editHistory_; }
    DocumentWrites& documents() { return *documents_; }
    SceneEdits& sceneEdits() { return *sceneEdits_; }
    LayerEdits& layerEdits() { return *layerEdits_; }
    const LayerEdits& layerEdits() const { return *layerEdits_; }
    EditorNavigation& navigation() { return *navigation_; }
    ProjectFiles& projectFiles() { return *projectFiles_; }
    ProjectMusic& music() { return *music_; }
    const ProjectMusic& music() const { return *music_; }
    ProjectArtDirection& artDirection() { return *artDirection_; }
    const ProjectArtDirection& artDirection() const { return *artDirection_; }
    Conversation& conversation() { return *conversation_; }
    const Conversation& conversation() const { return *conversation_; }
    AgentTurns& turns() { return *turns_; }
    const AgentTurns& turns() const { return *turns_; }
    ArtDirectionRequests& artDirectionRequests() { return *artDirectionRequests_; }
    OutsideEditor& outsideEditor() { return *outsideEditor_; }
    /// The live preview, in the page the window lends it.
    ProjectPreview& preview() { return *preview_; }

private:
    /// After every shown project: the music player follows it and the
    /// selection, playhead and video time stay inside its timing.
    void followTiming();
    void followProjectMusic();
    /// The project's chat, where the program's own turns run.
    void showProjectChat();
    /// The scene's chat, with the scene selected.
    void showSceneChat(std::string sceneId);
    /// The first scene of the openProject, or none without scenes.
    void selectFirstScene();
    /// The art direction reads its file again and the running turns note the scenes changed under them.
    void noteFolderChanges(const std::set<std::string>& paths);
    /// The changes the watcher reports while agent turns run become sightings
    /// of who changed what, but for the program's own writes; what ended
    /// turns' programs wrote becomes their versions.
    void noteAuthorsOfChanges(const std::set<std::string>& paths);

    AppConcerns app_;
    std::unique_ptr<OpenProject> openProject_;
    std::unique_ptr<Generation> generation_;
    std::unique_ptr<Playback> playback_;
    std::unique_ptr<Selection> selection_;
    /// Who wrote the files that changed while turns ran, and after them:
    /// the conversation notes the turns, the turns their programs' writes,
    /// the file loop what it saw, and the history reads it.
    std::unique_ptr<ChangeAuthors> authors_;
    std::unique_ptr<Conversation> conversation_;
    std::unique_ptr<Builds> builds_;
    std::unique_ptr<EditHistory> editHistory_;
    std::unique_ptr<DocumentWrites> documents_;
    std::unique_ptr<SceneEdits> sceneEdits_;
    std::unique_ptr<LayerEdits> layerEdits_;
    std::unique_ptr<EditorNavigation> navigation_;
    std::unique_ptr<ProjectFiles> projectFiles_;
    std::unique_ptr<ProjectMusic> music_;
    std::unique_ptr<ProjectArtDirection> artDirection_;
    std::unique_ptr<FolderChanges> folderChanges_;
    std::unique_ptr<OutsideEditor> outsideEditor_;
    std::unique_ptr<AgentTurns> turns_;
    std::unique_ptr<ArtDirectionRequests> artDirectionRequests_;
    std::unique_ptr<VideoGeneration> videoGeneration_;
    std::unique_ptr<StoryboardRequests> storyboardRequests_;

    std::unique_ptr<ProjectPreview> preview_;
    /// The program's hold on the project's folder, kept until the session's
    /// last turn has ended and its history has gone.
    std::shared_ptr<ProjectLock> hold_;
    /// The project's work, cancelled by `leave` and by the session's end (it goes first, before the concerns).
    TaskSlot projectSlot_;
    TaskGuard projectAlive_ = projectSlot_.start();
};

} // namespace zoetra
