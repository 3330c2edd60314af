#pragma once

#include "app/views/inspector/DesignTab.hpp"

namespace zoetra {

/// The layer and scene inspectors that the sidebar's Design tab shows, over `model`.
DesignTab::Inspectors designInspectors(AppModel& model);

} // namespace zoetra
