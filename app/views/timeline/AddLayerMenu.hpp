#pragma once

#include <QToolButton>

class QMenu;

namespace zoetra {

class AppModel;

/// The "Add" button at the end of the layer timeline's header: a pull-down
/// menu of the built-in kinds and the project's own layer types, each adding a
/// layer to the selected scene through the model (which selects it).
/// Disabled while no scene is selected.
class AddLayerMenu : public QToolButton {
    Q_OBJECT
public:
    explicit AddLayerMenu(AppModel& model, QWidget* parent = nullptr);

    /// The entries as the model stands now.
    QMenu& entries() { return *menu_; }

private:
    void refresh();
    void rebuildMenu();

    AppModel& model_;
    QMenu* menu_;
};

} // namespace zoetra
