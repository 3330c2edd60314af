#include "app/views/inspector/DesignInspectors.hpp"

#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"

namespace zoetra {

DesignTab::Inspectors designInspectors(AppModel& model)
{
    return {
        [&model](const LayerRef& layer) { return new LayerInspector(model, layer); },
        [&model](const std::string& sceneId) { return new SceneInspector(model, sceneId); },
    };
}

} // namespace zoetra
