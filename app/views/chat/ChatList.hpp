#pragma once

#include "app/views/chat/ChatConcerns.hpp"
#include "app/views/chat/ChatItemsModel.hpp"
#include "app/views/chat/ChatRowWidgets.hpp"
#include "app/views/kit/LazyRowList.hpp"

#include <string>
#include <vector>

namespace zoetra {
class NoticeCard;

/// The chat of the scope on screen as a scrolling list: the notice, then one
/// row per message or run of agent activity, and a running placeholder while
/// the agent has taken no step yet. It opens at the end of the conversation,
/// stays there as rows are added, and scrolls to the latest message when the
/// chat's length changes. While on screen it clears the scope's unseen reply.
///
/// Only the rows in view have widgets, so a long chat opens and grows as
/// quickly as a short one. The list is one stop of the Tab chain: the arrows
/// move between rows, Return or Space opens and closes an activity row, and
/// each row is read out by its text.
class ChatList : public LazyRowList {
    Q_OBJECT
public:
    explicit ChatList(const ChatConcerns& chat, QWidget* parent = nullptr);

    const ChatItemsModel& items() const { return items_; }
    /// The chat rows' keys in list order (see chatListPlan::Row::key); the
    /// notice is not one of them.
    std::vector<std::string> rowKeys() const;
    /// The widget of the row of `key` while it is in view, or null.
    QWidget* row(const std::string& key) const;
    /// The notice card while the notice shows and is in view, or null.
    NoticeCard* notice() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followChatLength();
    void clearUnseenReply();

    ChatConcerns chat_;
    ChatItemsModel items_;
    // Handed to the list before it is made: the list asks for widgets only once it has a model.
    ChatRowWidgets widgets_;
};

} // namespace zoetra
