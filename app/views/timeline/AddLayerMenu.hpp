#pragma once

#include <QToolButton>

class QMenu;

namespace zoetra {

class LayerEdits;
class OpenProject;
class Selection;

/// The "Add" button at the end of the layer timeline's header: a pull-down
/// menu of the built-in kinds and the project's own layer types, each adding a
/// layer to the selected scene through the layer edits (which select it).
/// Disabled while no scene is selected.
class AddLayerMenu : public QToolButton {
    Q_OBJECT
public:
    AddLayerMenu(const OpenProject& openProject, const Selection& selection, LayerEdits& edits, QWidget* parent = nullptr);

    /// The entries as the project stands now.
    QMenu& entries() { return *menu_; }

private:
    void refresh();
    void rebuildMenu();

    const OpenProject& openProject_;
    const Selection& selection_;
    LayerEdits& edits_;
    QMenu* menu_;
};

} // namespace zoetra
