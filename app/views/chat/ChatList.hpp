#pragma once

#include "app/views/chat/ChatListPlan.hpp"

#include <QScrollArea>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace zoetra {
class AppModel;
class NoticeCard;

/// The chat of the scope on screen as a scrolling list: the notice, then one
/// row per message or run of agent activity, and a running placeholder while
/// the agent has taken no step yet. It opens at the end of the conversation,
/// stays there as rows are added, and scrolls to the latest message when the
/// chat's length changes. While on screen it clears the scope's unseen reply.
///
/// Rows are kept across updates by key: a chat that grows only gets rows for
/// its new items, so a long chat costs little per new message.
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

private:
    void refresh();
    void placeRows(const std::vector<chatListPlan::Row>& rows);
    QWidget* makeRow(const chatListPlan::Row& row);
    void followChatLength(const std::vector<chatListPlan::Row>& rows);
    void scrollToRow(const std::string& key);
    void clearUnseenReply();

    AppModel& model_;
    QWidget* content_;
    QVBoxLayout* column_;
    NoticeCard* notice_;
    /// The rows in list order, and each one's widget by key.
    std::vector<std::string> keys_;
    std::map<std::string, QWidget*> rows_;
    /// The length of the chat last shown; none for a scope without a chat.
    std::optional<std::size_t> shownLength_;
    std::string shownScope_;
    bool atBottom_ = true;
};

} // namespace zoetra
