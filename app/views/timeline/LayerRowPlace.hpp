#pragma once

#include "kit/core/timing/LayerRef.hpp"

#include <QWidget>

#include <string>

namespace zoetra {

/// The 30-point place of one layer's row in the layer timeline, keyed by the
/// layer's id within its section, with the row's stack index. The row's name column, lane and bar
/// are drawn into it by the layer row; the place itself stays transparent, so
/// the beat grid shows through.
class LayerRowPlace : public QWidget {
    Q_OBJECT
public:
    LayerRowPlace(LayerRef layer, QWidget* parent = nullptr);

    const std::string& layerId() const { return layer_.id; }
    /// The layer of the row: its id in the section's list (whole video or this scene).
    const LayerRef& layer() const { return layer_; }
    int stackIndex() const { return stackIndex_; }
    void setStackIndex(int index) { stackIndex_ = index; }

private:
    LayerRef layer_;
    int stackIndex_ = 0;
};

} // namespace zoetra
