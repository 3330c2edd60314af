#include "app/model/AppModel.hpp"

#include <algorithm>
#include <type_traits>

namespace zoetra {

void AppModel::selectScene(std::string sceneId)
{
    if (selection_.sceneId() == sceneId)
        return;
    setSelectedSceneID(std::move(sceneId));
    playback_.seekScene(0);
}

void AppModel::editSceneAtVideoTime(std::optional<std::string> sceneId)
{
    const ResolvedScene* named = nullptr;
    if (sceneId) {
        const auto found = std::find_if(timing_.scenes().begin(), timing_.scenes().end(),
                                        [&](const ResolvedScene& scene) { return scene.sceneId == *sceneId; });
        named = found == timing_.scenes().end() ? nullptr : &*found;
    }
    const ResolvedScene* scene = named ? named : playback_.sceneAtVideoTime();
    if (!scene)
        return;
    // A named scene opens at its start, even when the name was not found.
    const double playhead = sceneId ? 0 : std::clamp(playback_.videoTime() - scene->start, 0.0, scene->duration);
    std::string id = scene->sceneId;
    setPreviewMode(PreviewMode::scene);
    selectScene(std::move(id));
    playback_.seekScene(playhead);
}

void AppModel::handlePreview(const PreviewEvent& event)
{
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, PreviewEvent::RuntimeError>) {
                builds_.noteRuntimeError(value.scene, value.message);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::Select>) {
                select(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::EditText>) {
                beginTextEdit(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::SelectionBounds>) {
                selection_.showBounds(value.layer, value.rect);
            } else {
                timing_.noteLayerTypes(value.types);
            }
        },
        event.value);
}

} // namespace zoetra
