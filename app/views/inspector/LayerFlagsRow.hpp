#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include <QWidget>

#include <vector>

namespace zoetra {
class LayerEdits;
class LayerFlagButton;

/// The "Layer" section's three flags side by side, splitting the width:
/// Visible, Locked, All scenes.
class LayerFlagsRow : public QWidget {
    Q_OBJECT
public:
    LayerFlagsRow(LayerEdits& edits, const ResolvedScene::Layer& layer, QWidget* parent = nullptr);

    void refresh(const ResolvedScene::Layer& layer);
    const std::vector<LayerFlagButton*>& flags() const { return flags_; }

private:
    std::vector<LayerFlagButton*> flags_;
};

} // namespace zoetra
