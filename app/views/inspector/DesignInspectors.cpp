#include "app/views/inspector/DesignInspectors.hpp"

#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"

namespace zoetra {

DesignTab::Inspectors designInspectors(const InspectorConcerns& concerns, InspectorServices services)
{
    return {
        [concerns, services](const LayerRef& layer) { return new LayerInspector(concerns, services, layer); },
        [concerns, services](const std::string& sceneId) {
            return new SceneInspector(concerns, services.settings, sceneId);
        },
    };
}

} // namespace zoetra
