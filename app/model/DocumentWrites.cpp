#include "app/model/DocumentWrites.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/ProjectTiming.hpp"

namespace zoetra {

DocumentWrites::DocumentWrites(ProjectTiming& timing, EditHistory& history) : timing_(timing), history_(history) {}

void DocumentWrites::editScene(const std::string& sceneId, std::string label, const SceneEdit& edit)
{
    if (timing_.project())
        editFile({sceneId, "scenes/" + sceneId + "/scene.json", {}}, "scene:" + sceneId, std::move(label), edit);
}

void DocumentWrites::editVideoLayers(std::string label, const SceneEdit& edit)
{
    if (timing_.project())
        editFile({std::nullopt, "timeline.json", {}}, "project", std::move(label), edit);
}

void DocumentWrites::editFile(DocumentChange change, const std::string& scopeKey, std::string label,
                              const SceneEdit& edit)
{
    std::optional<std::string> written;
    try {
        written = SceneEditor::rewrite(timing_.project()->root / change.path, edit);
    } catch (const std::exception& error) {
        history_.fail(error.what());
        return;
    }
    if (!written)
        return;
    history_.noteEdit(scopeKey, std::move(label), timing_.project()->root / change.path);
    change.text = std::move(*written);
    timing_.apply(change);
}

void DocumentWrites::reloadQuietly()
{
    const std::optional<std::filesystem::path> root = timing_.root();
    if (!root)
        return;
    try {
        timing_.reload(*root);
    } catch (const std::exception&) {
        // The file loop reports a project that no longer loads.
    }
}

bool DocumentWrites::apply(const FolderChange& change)
{
    const std::optional<std::filesystem::path> root = timing_.root();
    if (!root)
        return false;
    try {
        change(*root);
        timing_.reload(*root);
    } catch (const std::exception& error) {
        history_.fail(error.what());
        return false;
    }
    return true;
}

void DocumentWrites::applyAsVersion(std::string label, const FolderChange& change)
{
    if (apply(change))
        history_.recordProjectVersion(std::move(label));
}

} // namespace zoetra
