#include "app/model/AppModel.hpp"

#include "kit/core/editing/SceneEditor.hpp"

namespace zoetra {

// ---- Manual edits ----

void AppModel::editScene(const std::string& sceneId, std::string label, SceneEdit edit)
{
    if (!timing_.project())
        return;
    editFile(timing_.project()->sceneDirectory(sceneId) / "scene.json", "scene:" + sceneId, std::move(label), std::move(edit));
}

void AppModel::editVideoLayers(std::string label, SceneEdit edit)
{
    if (!timing_.project())
        return;
    editFile(timing_.project()->root / "timeline.json", "project", std::move(label), std::move(edit));
}

void AppModel::editFile(const std::filesystem::path& file, const std::string& scopeKey, std::string label,
                        const SceneEdit& edit)
{
    if (!timing_.project())
        return;
    bool changed = false;
    try {
        changed = SceneEditor::update(file, edit);
    } catch (const std::exception& error) {
        editHistory_.fail(error.what());
        return;
    }
    if (changed)
        editHistory_.noteEdit(scopeKey, std::move(label));
}

// ---- Moving through the history ----

void AppModel::undo()
{
    if (editHistory_.undo())
        playback_.pause();
}

void AppModel::redo()
{
    if (editHistory_.redo())
        playback_.pause();
}

void AppModel::restore(Checkpoint target)
{
    if (editHistory_.restore(std::move(target)))
        playback_.pause();
}

} // namespace zoetra
