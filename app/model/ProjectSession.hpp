#pragma once

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/StoryboardRequests.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/ModelServices.hpp"
#include "app/model/OutsideEditor.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/ProjectTiming.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <filesystem>
#include <set>
#include <string>

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentPermissions;
class Notices;
class ToolApprovals;
class ToolHost;
class WindowState;

/// The concerns bound to one open project, and that project's work: its
/// timing and file loop, playback with its music player, the selection, the
/// builds, the history and every edit, the art direction, the music, the
/// conversation with the agent's turns, and the generation. The model makes a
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
    void open(ProjectTiming::Documents loaded);
    /// Before another project replaces this one: a running generation stops (no
    /// scene of this project is animated in the next one), a pending
    /// art-direction write goes into this project at once, its manual edits
    /// are recorded in its own history, its waveform goes, its work is
    /// cancelled, its builds and thumbnails are dropped and playback pauses.
    void leave();

    /// Whether agent turns of this project run: they end with their streams, even once it is left.
    bool turnsRunning() const { return !conversation_.busyScopes().empty(); }
    /// The guard of this project's work, which leaving or dropping the session cancels.
    TaskGuard projectWork() const { return projectAlive_; }
    /// "project" for the project chat; "scene:" and the selected scene's id
    /// ("scene:" alone without one) for the scene chat.
    std::string currentScopeKey() const;

    ProjectTiming& timing() { return timing_; }
    const ProjectTiming& timing() const { return timing_; }
    FolderChanges& folderChanges() { return folderChanges_; }
    Generation& generation() { return generation_; }
    const Generation& generation() const { return generation_; }
    VideoGeneration& videoGeneration() { return videoGeneration_; }
    StoryboardRequests& storyboardRequests() { return storyboardRequests_; }
    Selection& selection() { return selection_; }
    const Selection& selection() const { return selection_; }
    Playback& playback() { return playback_; }
    const Playback& playback() const { return playback_; }
    Builds& builds() { return builds_; }
    const Builds& builds() const { return builds_; }
    EditHistory& editHistory() { return editHistory_; }
    const EditHistory& editHistory() const { return editHistory_; }
    DocumentWrites& documents() { return documents_; }
    SceneEdits& sceneEdits() { return sceneEdits_; }
    LayerEdits& layerEdits() { return layerEdits_; }
    const LayerEdits& layerEdits() const { return layerEdits_; }
    EditorNavigation& navigation() { return navigation_; }
    ProjectFiles& projectFiles() { return projectFiles_; }
    ProjectMusic& music() { return music_; }
    const ProjectMusic& music() const { return music_; }
    ProjectArtDirection& artDirection() { return artDirection_; }
    const ProjectArtDirection& artDirection() const { return artDirection_; }
    Conversation& conversation() { return conversation_; }
    const Conversation& conversation() const { return conversation_; }
    AgentTurns& turns() { return turns_; }
    const AgentTurns& turns() const { return turns_; }
    ArtDirectionRequests& artDirectionRequests() { return artDirectionRequests_; }
    OutsideEditor& outsideEditor() { return outsideEditor_; }

private:
    /// After every shown project: the music player follows it and the
    /// selection, playhead and video time stay inside its timing.
    void followTiming();
    void followProjectMusic();
    /// The project's chat, where the program's own turns run.
    void showProjectChat();
    /// The scene's chat, with the scene selected.
    void showSceneChat(std::string sceneId);
    /// The first scene of the timing, or none without scenes.
    void selectFirstScene();
    /// The art direction reads its file again and the running turns note the scenes changed under them.
    void noteFolderChanges(const std::set<std::string>& paths);

    AppConcerns app_;
    ProjectTiming timing_;
    Generation generation_;
    Playback playback_;
    Selection selection_;
    Conversation conversation_;
    Builds builds_;
    EditHistory editHistory_;
    DocumentWrites documents_;
    SceneEdits sceneEdits_;
    LayerEdits layerEdits_;
    EditorNavigation navigation_;
    ProjectFiles projectFiles_;
    ProjectMusic music_;
    ProjectArtDirection artDirection_;
    FolderChanges folderChanges_;
    OutsideEditor outsideEditor_;
    AgentTurns turns_;
    ArtDirectionRequests artDirectionRequests_;
    VideoGeneration videoGeneration_;
    StoryboardRequests storyboardRequests_;

    /// The project's work, cancelled by `leave` and by the session's end (it goes first, before the concerns).
    TaskSlot projectSlot_;
    TaskGuard projectAlive_ = projectSlot_.start();
};

} // namespace zoetra
