#pragma once

#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/editing/SceneEditor.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zoetra {

class EditHistory;
class OpenProject;

/// The one road of the user's own changes to the open project's documents:
/// the file is written (under a hold of the history, as it stood before is
/// kept first; a running agent turn's work in it becomes that turn's version
/// first), the change queued for (or recorded as) a version, and the timing
/// shown it as the program's own writes, applied in place without a load, so
/// that their echo from the file loop loads nothing either. A failure becomes
/// the history's error and changes nothing else. Without a project every write
/// does nothing.
///
/// It keeps no state of its own. Confined to the main thread.
class DocumentWrites {
public:
    /// An edit of a scene or timeline document.
    using SceneEdit = std::function<void(SceneEditor&)>;
    /// A change of the project's files, given its folder: returns the
    /// documents it wrote and deleted; throws its failure.
    using FolderChange = std::function<DocumentChanges(const std::filesystem::path& root)>;

    DocumentWrites(OpenProject& openProject, EditHistory& history);

    /// Edits scenes/<id>/scene.json and shows it; a change becomes a version
    /// of the scene's scope once the manual edits are quiet.
    void editScene(const std::string& sceneId, std::string label, const SceneEdit& edit);
    /// Edits timeline.json (its whole-video layers) and shows it; a change
    /// becomes a version of the project once the manual edits are quiet.
    void editVideoLayers(std::string label, const SceneEdit& edit);
    /// Shows the project's files as they are now; a project that no longer
    /// loads is left to the file loop, which reports it.
    void reloadQuietly();
    /// Runs `change` on the project's folder and shows the documents it says
    /// it wrote and deleted as the program's own writes, without loading the
    /// project or reading them back, so that a write of another's landing
    /// after the change's own is never taken for the program's. Returns
    /// whether the change succeeded. Records nothing, so that the caller can
    /// follow the change (select, build) before it records the version.
    bool apply(const FolderChange& change);
    /// Runs `change` and records it as a version of the project at once.
    void applyAsVersion(std::string label, const FolderChange& change);
    /// Shows the documents a change of the program's that does not come
    /// through `apply` (the music import, whose analysis writes them on a
    /// worker) says it wrote and deleted, as the program's own writes, without
    /// loading the project or reading them back.
    void show(const DocumentChanges& written);
    /// Writes documents back as they stood (a cancelled hold's) and shows them.
    void putBack(const std::vector<DocumentChange>& documents);

private:
    /// Writes the change's document through `edit` and shows the text written.
    void editFile(DocumentChange change, const std::string& scopeKey, std::string label, const SceneEdit& edit);

    OpenProject& openProject_;
    EditHistory& history_;
};

} // namespace zoetra
