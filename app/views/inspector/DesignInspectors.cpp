#include "app/views/inspector/DesignInspectors.hpp"

#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"

namespace zoetra {

DesignTab::Inspectors designInspectors(AppModel& model)
{
    return {
        [&model](const std::string& layerId) { return new LayerInspector(model, layerId); },
        [&model](const std::string& sceneId) { return new SceneInspector(model, sceneId); },
    };
}

} // namespace zoetra
