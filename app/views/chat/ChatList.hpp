#pragma once

#include "app/views/chat/ChatListPlan.hpp"

#include <QScrollArea>

#include <map>
#include <optional>
#include <string>
#include <vector>


namespace zoetra {
class AppModel;
class NoticeCard;
class RowStack;

/// The chat of the scope on screen as a scrolling list: the notice, then one
/// row per message or run of agent activity, and a running placeholder while
/// the agent has taken no step yet. It opens at the end of the conversation,
/// stays there as rows are added, and scrolls to the latest message when the
/// chat's length changes. While on screen it clears the scope's unseen reply.
///
/// Rows are kept across updates by key, each measured once: a chat that grows
/// only gets and measures rows for its new items, so a long chat costs little
/// per new message.
class ChatList : public QScrollArea {
    Q_OBJECT
public:
    explicit ChatList(AppModel& model, QWidget* parent = nullptr);

    /// The row widgets' keys in list order (see chatListPlan::Row::key).
    std::vector<std::string> rowKeys() const;
    /// The row of `key`, or null.
    QWidget* row(const std::string& key) const;
    NoticeCard* notice() const { return notice_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The content at the viewport's width and as tall as its rows (at least the viewport).
    void fitContent();
    void refresh();
    void placeRows(const std::vector<chatListPlan::Row>& rows);
    QWidget* makeRow(const chatListPlan::Row& row);
    void followChatLength(const std::vector<chatListPlan::Row>& rows);
    void scrollToRow(const std::string& key);
    void clearUnseenReply();

    AppModel& model_;
    RowStack* content_;
    NoticeCard* notice_;
    /// The rows in list order, and each one's widget by key.
    std::vector<std::string> keys_;
    std::map<std::string, QWidget*> rows_;
    /// The length of the chat last shown; none for a scope without a chat.
    std::optional<std::size_t> shownLength_;
    bool atBottom_ = true;
};

} // namespace zoetra
