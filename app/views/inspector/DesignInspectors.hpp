#pragma once

#include "app/views/inspector/DesignTab.hpp"
#include "app/views/inspector/InspectorServices.hpp"

namespace zoetra {

/// The layer and scene inspectors that the sidebar's Design tab shows, over `model`.
DesignTab::Inspectors designInspectors(AppModel& model, InspectorServices services);

} // namespace zoetra
