#pragma once

#include "app/views/inspector/DesignTab.hpp"
#include "app/views/inspector/InspectorServices.hpp"
#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/SceneInspector.hpp"

namespace zoetra {

/// The layer and scene inspectors that the sidebar's Design tab shows, over `layer` and `scene`.
DesignTab::Inspectors designInspectors(const LayerInspector::Concerns& layer, const SceneInspector::Concerns& scene,
                                       InspectorServices services);

} // namespace zoetra
