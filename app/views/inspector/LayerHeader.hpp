#pragma once

#include "kit/core/timing/ResolvedScene.hpp"

#include "app/views/inspector/InspectorHeader.hpp"

class QLabel;
class QLineEdit;

namespace zoetra {
class EllipsisMenu;
class LayerEdits;
class TypeTile;

/// The top of a layer's inspector: its type tile, its name (committed on
/// Return only; typed text stays until the layer's name changes), its kind,
/// and the menu of layer commands (Duplicate, Show in All Scenes / Only in
/// This Scene, Delete). Shared by the Design and Animation tabs.
class LayerHeader : public InspectorHeader {
    Q_OBJECT
public:
    LayerHeader(LayerEdits& edits, const ResolvedScene::Layer& layer, QWidget* parent = nullptr);

    /// The layer as last resolved; the name field takes its name only when the name changed.
    void setLayer(const ResolvedScene::Layer& layer);

    QLineEdit* nameField() const { return name_; }
    QLabel* kindLine() const { return kind_; }
    EllipsisMenu* menu() const { return menu_; }

private:
    void fillMenu();

    LayerEdits& edits_;
    ResolvedScene::Layer layer_;
    TypeTile* tile_;
    QLineEdit* name_;
    QLabel* kind_;
    EllipsisMenu* menu_;
};

} // namespace zoetra
