#pragma once

#include <QWidget>

#include <string>

namespace zoetra {

/// The 30-point place of one layer's row in the layer timeline, keyed by the
/// layer's id, with the row's stack index. The row's name column, lane and bar
/// are drawn into it by the layer row; the place itself stays transparent, so
/// the beat grid shows through.
class LayerRowPlace : public QWidget {
    Q_OBJECT
public:
    LayerRowPlace(std::string layerId, QWidget* parent = nullptr);

    const std::string& layerId() const { return layerId_; }
    int stackIndex() const { return stackIndex_; }
    void setStackIndex(int index) { stackIndex_ = index; }

private:
    std::string layerId_;
    int stackIndex_ = 0;
};

} // namespace zoetra
