#pragma once

#include "app/views/chat/ChatConcerns.hpp"

#include <QWidget>

#include <functional>

namespace zoetra {
class ChatList;
class ScopeMenu;

/// The sidebar's Chat tab: the header with the scope menu over the chat of
/// the scope on screen. The scope menu shows a scope through `showScope` and
/// clears the chat on screen through `clearChat`.
class ChatTab : public QWidget {
    Q_OBJECT
public:
    ChatTab(const ChatConcerns& chat, std::function<void(ChatScope)> showScope, std::function<void()> clearChat,
            QWidget* parent = nullptr);

    ScopeMenu* scopeMenu() const { return scopeMenu_; }
    ChatList* list() const { return list_; }

private:
    ScopeMenu* scopeMenu_;
    ChatList* list_;
};

} // namespace zoetra
