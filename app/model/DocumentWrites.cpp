#include "app/model/DocumentWrites.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/io/FileReading.hpp"

namespace zoetra {

DocumentWrites::DocumentWrites(OpenProject& openProject, EditHistory& history) : openProject_(openProject), history_(history) {}

void DocumentWrites::editScene(const std::string& sceneId, std::string label, const SceneEdit& edit)
{
    if (openProject_.project())
        editFile({sceneId, scenePaths::document(sceneId), {}}, SessionScope::sceneKey(sceneId), std::move(label), edit);
}

void DocumentWrites::editVideoLayers(std::string label, const SceneEdit& edit)
{
    if (openProject_.project())
        editFile({std::nullopt, "timeline.json", {}}, "project", std::move(label), edit);
}

void DocumentWrites::editFile(DocumentChange change, const std::string& scopeKey, std::string label,
                              const SceneEdit& edit)
{
    const std::filesystem::path& root = openProject_.project()->root;
    const std::filesystem::path file = root / change.path;
    std::optional<std::string> written;
    try {
        // Read only before the document's first write under a hold.
        if (history_.wantsBeforeWrite(change.path))
            history_.keepBeforeWrite({change.sceneId, change.path, readDocumentFile(file)});
        // An agent's work in the file becomes its version before the person's edit lands on it.
        history_.recordTurnsWorkBefore(change.path);
        written = SceneEditor::rewrite(root, change.path, edit);
    } catch (const std::exception& error) {
        history_.failEdit(error.what());
        return;
    }
    if (!written)
        return;
    history_.noteEdit(scopeKey, std::move(label), file, *written);
    change.text = std::move(*written);
    openProject_.apply(change);
}

void DocumentWrites::putBack(const std::vector<DocumentChange>& documents)
{
    if (!openProject_.project())
        return;
    for (const DocumentChange& document : documents) {
        try {
            writeProjectDocument(openProject_.project()->root, document.path, document.text);
        } catch (const std::exception& error) {
            history_.fail(error.what());
            continue;
        }
        openProject_.apply(document);
    }
}

void DocumentWrites::reloadQuietly()
{
    const std::optional<std::filesystem::path> root = openProject_.root();
    if (!root)
        return;
    try {
        openProject_.reload(*root);
    } catch (const std::exception&) {
        // The file loop reports a project that no longer loads.
    }
}

bool DocumentWrites::apply(const FolderChange& change)
{
    const std::optional<std::filesystem::path> root = openProject_.root();
    if (!root)
        return false;
    DocumentChanges written;
    try {
        written = change(*root);
    } catch (const std::exception& error) {
        history_.failEdit(error.what());
        return false;
    }
    show(written);
    return true;
}

void DocumentWrites::show(const DocumentChanges& written)
{
    if (openProject_.project())
        openProject_.apply(written.written, written.removed);
}

void DocumentWrites::applyAsVersion(std::string label, const FolderChange& change)
{
    if (apply(change))
        history_.recordProjectVersion(std::move(label));
}

} // namespace zoetra
