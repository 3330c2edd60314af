#pragma once

#include "app/views/chat/ChatConcerns.hpp"

#include <QToolButton>

#include <functional>

class QAction;

namespace zoetra {

/// The chat header's pull-down menu: its label names the conversation on
/// screen (the video's or the scene's name) with a "Scene" or "Project"
/// badge; its items choose what to talk about ("This scene", "Whole
/// project") and clear the chat on screen, through the model's
/// `showScope` and `clearChat`.
class ScopeMenu : public QToolButton {
    Q_OBJECT
public:
    ScopeMenu(const ChatConcerns& chat, std::function<void(ChatScope)> showScope, std::function<void()> clearChat,
              QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& badge() const { return badge_; }
    QAction* thisSceneAction() const { return thisScene_; }
    QAction* wholeProjectAction() const { return wholeProject_; }
    QAction* clearChatAction() const { return clearChat_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRectF badgeBox() const;

    ChatConcerns chat_;
    QString title_;
    QString badge_;
    QAction* thisScene_;
    QAction* wholeProject_;
    QAction* clearChat_;
};

} // namespace zoetra
