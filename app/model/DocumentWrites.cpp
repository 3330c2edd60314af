#include "app/model/DocumentWrites.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/ProjectTiming.hpp"

namespace zoetra {

DocumentWrites::DocumentWrites(ProjectTiming& timing, EditHistory& history) : timing_(timing), history_(history) {}

void DocumentWrites::editScene(const std::string& sceneId, std::string label, const SceneEdit& edit)
{
    if (timing_.project())
        editFile(timing_.project()->sceneDirectory(sceneId) / "scene.json", "scene:" + sceneId, std::move(label), edit);
}

void DocumentWrites::editVideoLayers(std::string label, const SceneEdit& edit)
{
    if (timing_.project())
        editFile(timing_.project()->root / "timeline.json", "project", std::move(label), edit);
}

void DocumentWrites::editFile(const std::filesystem::path& file, const std::string& scopeKey, std::string label,
                              const SceneEdit& edit)
{
    bool changed = false;
    try {
        changed = SceneEditor::update(file, edit);
    } catch (const std::exception& error) {
        history_.fail(error.what());
        return;
    }
    if (changed)
        history_.noteEdit(scopeKey, std::move(label), file);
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
