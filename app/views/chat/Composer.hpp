#pragma once

#include <QWidget>

class QPushButton;

namespace zoetra {
class AppModel;
class ComposerEditor;
class LayerChip;
class ModelMenu;

/// The message editor at the bottom of the sidebar: the chip of the layer the
/// message is about (scene chat only), the text being written, the agent's
/// model menu and "Send" (also Ctrl+Return). Sending hands the text exactly as
/// typed to the model, which picks the scope and starts the turn, and empties
/// the editor. The draft survives changes of tab, scope, scene and layer.
class Composer : public QWidget {
    Q_OBJECT
public:
    explicit Composer(AppModel& model, QWidget* parent = nullptr);

    ComposerEditor* editor() const { return editor_; }
    LayerChip* chip() const { return chip_; }
    QPushButton* sendButton() const { return send_; }
    ModelMenu* modelMenu() const { return modelMenu_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void send();
    void clearLayerSelection();

    AppModel& model_;
    LayerChip* chip_;
    ComposerEditor* editor_;
    ModelMenu* modelMenu_;
    QPushButton* send_;
};

} // namespace zoetra
