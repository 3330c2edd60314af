#pragma once

#include "app/views/inspector/DesignTab.hpp"
#include "app/views/inspector/InspectorConcerns.hpp"
#include "app/views/inspector/InspectorServices.hpp"

namespace zoetra {

/// The layer and scene inspectors that the sidebar's Design tab shows, over `concerns`.
DesignTab::Inspectors designInspectors(const InspectorConcerns& concerns, InspectorServices services);

} // namespace zoetra
