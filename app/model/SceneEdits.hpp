#pragma once

#include "app/model/DocumentWrites.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <functional>
#include <optional>
#include <string>

namespace zoetra {

class Builds;
class EditHistory;
class OpenProject;
class Selection;

/// The user's edits of the scene list and of the selected scene: adding,
/// duplicating, deleting and reordering scenes, the transitions between them,
/// and the selected scene's name, background and length.
///
/// Every edit goes through the document writes. A change of the scene list or
/// the transitions is recorded as a version of the project at once; a change
/// of the selected scene's own file is queued for the next version of its
/// scope. A failure becomes the history's error. Without a project every edit
/// does nothing.
///
/// It keeps no state of its own. Confined to the main thread.
class SceneEdits {
public:
    /// What a change of the scene list or the transitions did: the documents
    /// it wrote and deleted, and the scene to select, if any.
    struct SceneListEdit {
        DocumentChanges written;
        std::optional<std::string> selected;
    };
    /// A change of the scene list or the transitions.
    using SceneListChange = std::function<SceneListEdit(const Project& project)>;
    /// Shows a scene in the scene preview from its start.
    using SelectScene = std::function<void(std::string sceneId)>;

    SceneEdits(const OpenProject& openProject, const Selection& selection, DocumentWrites& documents,
               EditHistory& history, Builds& builds, SelectScene selectScene);

    /// Applies `change`, then selects and builds the scene it names and records
    /// the change as a version of the project labelled `label`. Returns whether
    /// the change and the reload after it succeeded.
    bool editProject(std::string label, const SceneListChange& change);

    /// Adds a scene after the selected one (at the end without one), named
    /// after the count, 8 beats long with music beats (else 4 s), with the
    /// selected scene's background; selects and builds it.
    void addScene();
    void duplicateScene(const std::string& sceneId);
    /// Records the edits made since the last version, then deletes the scene
    /// and selects the one after it (the one before when it was the last).
    void deleteScene(const std::string& sceneId);
    void moveScene(const std::string& sceneId, long long index);
    /// Sets the transition out of a scene, `beats` long (500 ms a beat without
    /// music beats); no type removes it.
    void setTransition(const std::string& sceneId, std::optional<std::string> type, double beats);

    /// Renames the selected scene; a name of white space only changes nothing.
    void renameScene(const std::string& sceneId, const std::string& name);
    void setSceneBackground(const std::string& colour);
    /// Makes the selected scene `change` beats longer (or shorter), at least 1 beat.
    void changeSceneLength(long long change);
    /// The selected scene's length in whole beats; 0 without one.
    long long sceneLengthInBeats() const;

    /// Leaving the project: its deletions still waiting for the edits to be
    /// recorded, and the builds of its added scenes, are cancelled.
    void leaveProject();

private:
    void editSelectedScene(std::string label, const DocumentWrites::SceneEdit& edit);
    GuardedTask<> deleteAfterRecordingEdits(std::string sceneId, TaskGuard project);

    const OpenProject& openProject_;
    const Selection& selection_;
    DocumentWrites& documents_;
    EditHistory& history_;
    Builds& builds_;
    SelectScene selectScene_;
    /// The work of the open project: leaving it cancels it.
    TaskSlot projectWork_;
    TaskGuard projectAlive_ = projectWork_.start();
};

} // namespace zoetra
