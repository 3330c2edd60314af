#include "app/views/inspector/DesignInspectors.hpp"


namespace zoetra {

DesignTab::Inspectors designInspectors(const LayerInspector::Concerns& layer, const SceneInspector::Concerns& scene,
                                       InspectorServices services)
{
    return {
        [layer, services](const LayerRef& ref) { return new LayerInspector(layer, services, ref); },
        [scene, services](const std::string& sceneId) { return new SceneInspector(scene, services.settings, sceneId); },
    };
}

} // namespace zoetra
