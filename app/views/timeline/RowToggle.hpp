#pragma once

#include "app/views/timeline/LayerRowRules.hpp"

#include <QAbstractButton>

namespace zoetra {

/// The small lock or eye button of a layer row's name column: a symbol in a
/// 22-point square, secondary while its property is set and tertiary while
/// not. When not shown it keeps its place, draws nothing and lets the pointer
/// through to the row.
class RowToggle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 22;

    explicit RowToggle(QWidget* parent = nullptr);

    void showToggle(const layerRow::Toggle& toggle);
    const layerRow::Toggle& toggle() const { return toggle_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    layerRow::Toggle toggle_;
};

} // namespace zoetra
