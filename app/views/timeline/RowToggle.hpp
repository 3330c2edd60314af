#pragma once

#include "app/views/kit/IconButton.hpp"
#include "app/views/timeline/LayerRowPlan.hpp"

namespace zoetra {

/// The small lock or eye button of a layer row's name column: a symbol in a
/// 22-point square, secondary while its property is set and tertiary while
/// not, named by what a click does. When not shown it keeps its place, draws
/// nothing and lets the pointer through to the row.
class RowToggle : public IconButton {
    Q_OBJECT
public:
    static constexpr int side = 22;

    explicit RowToggle(const layerRow::Toggle& toggle, QWidget* parent = nullptr);

    void showToggle(const layerRow::Toggle& toggle);
    const layerRow::Toggle& toggle() const { return toggle_; }

private:
    void apply();

    layerRow::Toggle toggle_;
};

} // namespace zoetra
