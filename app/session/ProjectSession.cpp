/*
 * Builds the concerns of one project, wires them together and takes them through the project's
 * life: constructed empty, opened with documents already loaded, left, then destroyed. Concerns
 * reach each other through references given at construction, through callbacks that ask the
 * session at the moment of use, and through signals connected in the constructor. Document reloads
 * pass through `followTiming`, and the folder watcher's signals through the two `note…` methods.
 * `projectAlive_` is handed to work that must not outlast the project.
 */
#include "app/session/ProjectSession.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/ArtDirectionRequests.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/StoryboardRequests.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/Builds.hpp"
#include "app/model/ChangeAuthors.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OutsideEditor.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/preview/ProjectPreview.hpp"
#include "app/session/ModelServices.hpp"
#include "app/tools/ToolHost.hpp"
#include "kit/core/documents/MusicDocuments.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {
namespace {

/// What playback reads of the session, asked again whenever it plays on.
Playback::Sources playbackSources(const ProjectSession& session, const WindowState& windowState)
{
    // These lambdas only capture references. They are made while the session's members are still
    // being initialised, so nothing may call them until the constructor has finished. `video`
    // gives a pointer into the open project's own value, valid only until that value changes,
    // which is why it is fetched anew and not kept.
    return {
        .selectedScene = [&session] { return session.selection().scene(); },
        .video = [&session] { return session.openProject().video() ? &*session.openProject().video() : nullptr; },
        .previewMode = [&windowState] { return windowState.previewMode(); },
        .musicOffset =
            [&session] {
                // The offset is 0 without a project, without music, or when the music names no
                // offset; an offset of 1.5 comes back as 1.5.
                const std::optional<Project>& project = session.openProject().project();
                return project && project->music ? project->music->offset.value_or(0) : 0.0;
            },
    };
}

/// What the history reads of the session: the scope on screen, the running
/// turns and the count of the changes of the folder, with the watcher's report
/// of what it has not reported yet.
EditHistory::Sources editHistorySources(ProjectSession& session)
{
    // Captured by reference as in `playbackSources`: the answers are those of the moment the
    // history asks, not of its construction.
    return {
        .scopeOnScreen = [&session] { return session.currentScopeKey(); },
        .busyScopes = [&session] { return session.conversation().busyScopes(); },
        .folderChanges = [&session] { return session.folderChanges().changesSoFar(); },
        .reportFolderChanges = [&session] { return session.folderChanges().reportChanges(); },
    };
}

/// A project opens on the storyboard while its storyboard is being drafted.
WorkspaceTab openingTab(const std::optional<Storyboard>& storyboard)
{
    // Both `drafting` and `draft` count, so a finished draft still opens on the storyboard;
    // without a storyboard, or with another status, the edit workspace opens.
    const bool drafting = storyboard && (storyboard->status == Storyboard::Status::drafting ||
                                         storyboard->status == Storyboard::Status::draft);
    return drafting ? WorkspaceTab::storyboard : WorkspaceTab::edit;
}

/// The music file the analysis names, when it lies inside the project.
std::optional<std::filesystem::path> musicFileOf(const std::filesystem::path& root, const std::string& file)
{
    // A name that `MusicDocuments` refuses becomes "no file", so a bad entry in the analysis
    // leaves the player without a song instead of throwing out of `followTiming`.
    try {
        return MusicDocuments::musicFile(root, file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The order of the members matters. A concern passed as `*member_` must already exist, as
// `authors_` must for `conversation_`. One made later is reached through a lambda on `this`:
// `sceneEdits_` calls `navigation_`, and `layerEdits_` asks `artDirection_`, before either has
// been made. So no concern may call such a lambda from its own constructor.
ProjectSession::ProjectSession(const ModelServices& services, AppConcerns app, QObject* parent)
    : QObject(parent), app_(app), openProject_(std::make_unique<OpenProject>()),
      generation_(std::make_unique<Generation>()),
      playback_(std::make_unique<Playback>(services.timers, services.audioOutput,
                                           playbackSources(*this, app.windowState))),
      selection_(std::make_unique<Selection>(
          [this]() -> const std::vector<ResolvedScene>& { return openProject_->scenes(); })),
      authors_(std::make_unique<ChangeAuthors>([this] { return openProject_->root(); })),
      conversation_(
          std::make_unique<Conversation>([this] { return openProject_->root(); }, *authors_, services.timers)),
      builds_(std::make_unique<Builds>(
          services.makeBuilder(), services.timers,
          [&toolHost = app.toolHost](Project project, std::string sceneId, double at, int width) {
              // The capture binds to the tool host itself and not to the parameter `app`, which is
              // gone by the time a thumbnail is asked for.
              return toolHost.thumbnail(std::move(project), std::move(sceneId), at, width);
          },
          [this]() -> const std::optional<Project>& { return openProject_->project(); })),
      editHistory_(std::make_unique<EditHistory>(services.timers, services.makeHistory, *authors_,
                                                 editHistorySources(*this))),
      documents_(std::make_unique<DocumentWrites>(*openProject_, *editHistory_)),
      sceneEdits_(std::make_unique<SceneEdits>(
          *openProject_, *selection_, *documents_, *editHistory_, *builds_,
          [this](std::string sceneId) { navigation_->selectScene(std::move(sceneId)); })),
      layerEdits_(std::make_unique<LayerEdits>(
          *openProject_, *selection_, *documents_, *editHistory_, *builds_, services.fileChooser,
          [this] { return playback_->playhead(); }, [this] { return projectAlive_; },
          [this] { return artDirection_->current(); })),
      navigation_(std::make_unique<EditorNavigation>(
          EditorNavigation::Concerns{*openProject_, *selection_, app.windowState, *playback_, *editHistory_, *builds_,
                                     *layerEdits_},
          services.desktop)),
      projectFiles_(std::make_unique<ProjectFiles>(*openProject_, *editHistory_)),
      music_(std::make_unique<ProjectMusic>(*openProject_, *documents_, *editHistory_, *playback_, *builds_,
                                            services.fileChooser, services.projects.importMusic)),
      artDirection_(std::make_unique<ProjectArtDirection>(services.timers, *editHistory_,
                                                          [this] { return openProject_->root(); })),
      folderChanges_(std::make_unique<FolderChanges>(services.makeWatcher, services.timers, *openProject_, *builds_)),
      outsideEditor_(std::make_unique<OutsideEditor>(services.shell, services.desktop, app.notices, *selection_,
                                                     [this] { return openProject_->root(); })),
      turns_(std::make_unique<AgentTurns>(
          AgentTurns::Concerns{.openProject = *openProject_,
                               .selection = *selection_,
                               .playback = *playback_,
                               .windowState = app.windowState,
                               .builds = *builds_,
                               .generation = *generation_,
                               .conversation = *conversation_,
                               .authors = *authors_,
                               .history = *editHistory_,
                               .agents = app.agents,
                               .agentAvailability = app.agentAvailability,
                               .permissions = app.permissions,
                               .approvals = app.approvals,
                               .tooling = [&toolHost = app.toolHost](const SessionScope& scope) {
                                   return toolHost.tooling(scope);
                               },
                               .shell = services.shell,
                               .holdTools = [&toolHost = app.toolHost](const std::filesystem::path& root) {
                                   return toolHost.holdForTurn(root);
                               }},
          [this](std::string sceneId) { showSceneChat(std::move(sceneId)); }, [this] { return projectAlive_; })),
      artDirectionRequests_(std::make_unique<ArtDirectionRequests>(
          ArtDirectionRequests::Concerns{*openProject_, *artDirection_, app.windowState, [this] { showProjectChat(); },
                                         ProgramTurns::of(*turns_), app.agents, app.agentAvailability},
          ArtDirectionRequests::Website{services.projects.readWebsite, services.projects.writeProse},
          [this] { return projectAlive_; })),
      videoGeneration_(std::make_unique<VideoGeneration>(
          VideoGeneration::Concerns{*openProject_, *generation_, *documents_, *sceneEdits_, ProgramTurns::of(*turns_),
                                    [this] { showProjectChat(); }, services.notifier,
                                    [this] { return !projectAlive_.cancelled(); }})),
      storyboardRequests_(std::make_unique<StoryboardRequests>(
          StoryboardRequests::Concerns{*openProject_, *generation_, *documents_, *sceneEdits_, *editHistory_,
                                       app.windowState, ProgramTurns::of(*turns_), [this] { showProjectChat(); }},
          [this] { return projectAlive_; })),
      preview_(std::make_unique<ProjectPreview>(
          ProjectPreview::Concerns{*openProject_, *selection_, *builds_, *playback_, app.windowState, *navigation_}))
{
    connect(openProject_.get(), &OpenProject::reloaded, this, [this] { followTiming(); });
    connect(folderChanges_.get(), &FolderChanges::changesSeen, this,
            [this](const std::set<std::string>& paths) { noteFolderChanges(paths); });
    connect(folderChanges_.get(), &FolderChanges::changesReported, this,
            [this](const std::set<std::string>& paths) { noteAuthorsOfChanges(paths); });
    connect(editHistory_.get(), &EditHistory::cutShortTurnRecorded, conversation_.get(),
            &Conversation::cutShortTurnRecorded);
    // `documents_` is built on the history and holds a reference to it, so the history hands
    // documents back by signal instead of knowing who writes them.
    connect(editHistory_.get(), &EditHistory::heldWritesTakenBack, this,
            [this](const std::vector<DocumentChange>& documents) { documents_->putBack(documents); });
    connect(editHistory_.get(), &EditHistory::undoTakesBackPersonsEdits, this,
            [this](const std::string& scopeKey, const std::string& labels) {
                // The labels are joined to the fixed sentence and closed with a full stop, and the
                // note goes to the chat of the scope named by the signal, which need not be the
                // one on screen.
                std::string text = std::string(EditHistory::personsEditsTakenBack) + labels + ".";
                conversation_->append(ChatItem::make(ChatItem::Kind::status, std::move(text)), scopeKey);
            });
    // `navigation_` is built on `layerEdits_`, so the wish to select a new layer, or to drop the
    // selection, travels back as a signal.
    connect(layerEdits_.get(), &LayerEdits::layerAdded, this,
            [this](const LayerRef& layer) { navigation_->select(layer); });
    connect(layerEdits_.get(), &LayerEdits::selectedLayerReleased, this, [this] { navigation_->clearLayerSelection(); });
}

// The project's slot goes first: a task resumed later finds its guard
// orphaned and stops before touching a concern.
ProjectSession::~ProjectSession() = default;

// Expects a session that has no project yet, as `AppModel::open` provides right after replacing
// the old one. The documents are shown first because the later steps ask `openProject_` for its
// scenes, storyboard or root.
void ProjectSession::open(OpenProject::Documents loaded, std::shared_ptr<ProjectLock> hold)
{
    // Kept as a member and not released by `leave`, so a session that lingers for its running
    // turns still holds the folder.
    hold_ = std::move(hold);
    // A copy, taken before `loaded` is moved from on the next line.
    const std::filesystem::path root = loaded.project.root;
    openProject_->show(std::move(loaded));
    artDirection_->open();
    selectFirstScene();
    playback_->seekScene(0);
    std::vector<VersionPlan::Version> cutShort;
    // The conversation returns the turns that were cut short, by scope, and each becomes one
    // version for the history to record: turns left in "project" and in one scene's chat give two
    // versions.
    for (auto& [scopeKey, turn] : conversation_->open(root))
        cutShort.push_back(VersionPlan::cutShort(scopeKey, std::move(turn.label), std::move(turn.files)));
    app_.windowState.showWorkspace(openingTab(openProject_->storyboard()));
    // Watching starts before the history opens, because the history's sources read their change
    // count from `folderChanges_`.
    folderChanges_->watch(root, projectAlive_);
    editHistory_->open(root, std::move(cutShort));
    // Not awaited, so the project is on screen while its scenes build; the guard ties the work to
    // this project.
    detach(builds_->buildAll(projectAlive_));
}

bool ProjectSession::turnsRunning() const { return !conversation_->busyScopes().empty(); }

// Ends the project's work but not the session: the conversation and its turns are not touched
// here, so running turns can still come to their end. The returned completion is the history's and
// tells when the last manual edits are recorded; a caller that must not lose them awaits it.
Completion<Done> ProjectSession::leave()
{
    // Nothing of this project stays in the page.
    preview_->close();
    // Comes before the slot is cancelled, while the "project alive" question given to
    // `videoGeneration_` still answers yes.
    if (generation_->running())
        videoGeneration_->stopGeneration();
    artDirection_->leave();
    Completion<Done> editsRecorded = editHistory_->leave();
    music_->leave();
    // Cancelled only after the art direction, the history and the music have been told to leave,
    // so they do so with the guard still alive. What follows merely clears state.
    projectSlot_.cancel();
    sceneEdits_->leaveProject();
    builds_->clear();
    playback_->pause();
    return editsRecorded;
}

// Worked out at each call from the window's chat scope and the selected scene, so the key changes
// as soon as either does; code that needs the scope of an earlier moment must keep its own copy.
std::string ProjectSession::currentScopeKey() const
{
    return app_.windowState.chatScopeKey(selection_->sceneId());
}

void ProjectSession::showProjectChat() { navigation_->setChatScope(ChatScope::project); }

void ProjectSession::showSceneChat(std::string sceneId)
{
    navigation_->setChatScope(ChatScope::scene);
    navigation_->setSelectedSceneID(std::move(sceneId));
}

void ProjectSession::noteFolderChanges(const std::set<std::string>& paths)
{
    // Compares whole paths, so a file of the same name in a subfolder does not reload the art
    // direction.
    if (paths.contains(std::string(ArtDirection::fileName)))
        artDirection_->load();
    conversation_->noteLiveEdits(paths);
}

void ProjectSession::noteAuthorsOfChanges(const std::set<std::string>& paths)
{
    // Runs before the early return below, so late work is recorded even when no turn is running.
    editHistory_->recordLateWork();
    if (!turnsRunning())
        return;
    // The program's own writes are a person's edits, which the history knows already.
    std::set<std::string> othersWrites;
    // A path is left out only when it ends in .json and `openProject_` recognises its content as
    // the program's own write. A scene.json saved by the editor is dropped, the same file changed
    // by an agent stays, and a file of another type stays without being checked.
    for (const std::string& path : paths)
        if (!path.ends_with(".json") || !openProject_->holdsOwnWrite(path))
            othersWrites.insert(path);
    authors_->sight(othersWrites);
    // Called even when `othersWrites` is empty, since every path may have been the program's own.
    conversation_->noteWorkOnDisk();
}

void ProjectSession::selectFirstScene()
{
    const std::vector<ResolvedScene>& scenes = openProject_->scenes();
    // Without scenes the selection is set to none, so it cannot keep an id from before.
    navigation_->followDocumentsToScene(scenes.empty() ? std::nullopt : std::optional(scenes.front().sceneId));
}

// Brings the rest of the session into line after the documents were reloaded. The selection is
// replaced only when its scene no longer resolves: with scenes a, b and c and b selected, removing
// c changes nothing, while removing b selects a.
void ProjectSession::followTiming()
{
    editHistory_->documentsChanged();
    followProjectMusic();
    if (!selection_->scene())
        selectFirstScene();
    // Comes last because playback asks for the selected scene, which the lines above may just have
    // changed.
    playback_->keepInsideTiming();
}

/// The player follows the project's music file.
void ProjectSession::followProjectMusic()
{
    // Needs a loaded project, since the optional is dereferenced unchecked; the only caller is
    // `followTiming`, which runs on a reload.
    const Project& project = *openProject_->project();
    const std::optional<AudioAnalysis>& music = project.music;
    // The player is told even when there is no music, no file name or no usable path, so that it
    // learns of a song that has been removed.
    playback_->loadMusic(music && music->file ? musicFileOf(project.root, *music->file) : std::nullopt);
}

} // namespace zoetra
