/*
 * Gives each row place the timeline's common row height and keeps the layer reference it stands
 * for.
 */
#include "app/views/timeline/LayerRowPlace.hpp"

#include "app/views/timeline/TimelinePlan.hpp"

namespace zoetra {

LayerRowPlace::LayerRowPlace(LayerRef layer, QWidget* parent) : QWidget(parent), layer_(std::move(layer))
{
    setFixedHeight(static_cast<int>(timelinePlan::layerRowHeight));
}

} // namespace zoetra
