#include "app/views/timeline/LayerRowPlace.hpp"

#include "app/views/timeline/TimelineGeometry.hpp"

namespace zoetra {

LayerRowPlace::LayerRowPlace(LayerRef layer, QWidget* parent) : QWidget(parent), layer_(std::move(layer))
{
    setFixedHeight(static_cast<int>(timelineGeometry::layerRowHeight));
}

} // namespace zoetra
