#include "app/views/inspector/DesignInspectors.hpp"

namespace zoetra {

DesignTab::Inspectors designInspectors(AppModel&)
{
    // The layer inspector and the scene inspector take their places here;
    // until then the tab shows nothing.
    return {};
}

} // namespace zoetra
