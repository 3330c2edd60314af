#pragma once

#include "app/views/chat/ChatConcerns.hpp"

#include <QWidget>

#include <functional>
#include <string>

class QPushButton;

namespace zoetra {
class AgentChoice;
class ComposerEditor;
class LayerChip;
class ModelMenu;

/// The message editor at the bottom of the sidebar: the chip of the layer the
/// message is about (scene chat only), the text being written, the agent's
/// model menu and "Send" (also Ctrl+Return). Sending hands the text exactly as
/// typed to `sendMessage` (the model picks the scope and starts the turn)
/// and empties the editor. The draft survives changes of tab, scope, scene and layer.
class Composer : public QWidget {
    Q_OBJECT
public:
    /// The chip's remove button calls `clearLayerSelection`.
    Composer(const ChatConcerns& chat, AgentChoice& agents, std::function<void(std::string)> sendMessage,
             std::function<void()> clearLayerSelection, QWidget* parent = nullptr);

    ComposerEditor* editor() const { return editor_; }
    LayerChip* chip() const { return chip_; }
    QPushButton* sendButton() const { return send_; }
    ModelMenu* modelMenu() const { return modelMenu_; }

private:
    void refresh();
    void send();

    ChatConcerns chat_;
    std::function<void(std::string)> sendMessage_;
    LayerChip* chip_;
    ComposerEditor* editor_;
    ModelMenu* modelMenu_;
    QPushButton* send_;
};

} // namespace zoetra
