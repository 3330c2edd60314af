#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QAbstractButton>

namespace zoetra {

/// A layer in the scene motion's list: its type tile, its name and when it is
/// on screen ("0.50–3.00s"). A click selects the layer; a locked layer's row
/// is disabled.
class MotionLayerRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit MotionLayerRow(QWidget* parent = nullptr);

    void show(const ResolvedScene::Layer& layer, double sceneDuration);
    const std::string& layerId() const { return layer_.id; }
    /// The on-screen span as shown.
    QString spanText() const { return span_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ResolvedScene::Layer layer_;
    QString span_;
};

} // namespace zoetra
