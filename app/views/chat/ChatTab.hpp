#pragma once

#include <QWidget>

namespace zoetra {
class AppModel;
class ChatList;
class ScopeMenu;

/// The sidebar's Chat tab: the header with the scope menu over the chat of
/// the scope on screen.
class ChatTab : public QWidget {
    Q_OBJECT
public:
    explicit ChatTab(AppModel& model, QWidget* parent = nullptr);

    ScopeMenu* scopeMenu() const { return scopeMenu_; }
    ChatList* list() const { return list_; }

private:
    ScopeMenu* scopeMenu_;
    ChatList* list_;
};

} // namespace zoetra
