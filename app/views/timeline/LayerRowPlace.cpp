#include "app/views/timeline/LayerRowPlace.hpp"

#include "app/views/timeline/TimelineGeometry.hpp"

namespace zoetra {

LayerRowPlace::LayerRowPlace(std::string layerId, QWidget* parent) : QWidget(parent), layerId_(std::move(layerId))
{
    setFixedHeight(static_cast<int>(timelineGeometry::layerRowHeight));
}

} // namespace zoetra
