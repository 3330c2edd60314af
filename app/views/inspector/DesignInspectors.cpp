#include "app/views/inspector/DesignInspectors.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"

namespace zoetra {

DesignTab::Inspectors designInspectors(AppModel& model, InspectorServices services)
{
    return {
        [&model, services](const LayerRef& layer) { return new LayerInspector(model, services, layer); },
        [&model, services](const std::string& sceneId) {
            return new SceneInspector(model, model.sceneEdits(), services.settings, sceneId);
        },
    };
}

} // namespace zoetra
