#pragma once

#include "app/views/chat/ChatConcerns.hpp"
#include "app/views/chat/ChatListPlan.hpp"

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The chat of the scope on screen as a list model: the notice first while
/// one shows, then one row per message or run of agent activity (and the
/// running placeholder), as `chatListPlan` folds the scope's log.
///
/// It follows the chats change by change: a new message inserts
/// its row, a growing activity changes its row, the notice comes and goes as
/// a row of its own; only a switch to another scope resets the model.
class ChatItemsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        /// The row's identity ("notice", or `chatListPlan::Row::key`).
        keyRole = Qt::UserRole + 1,
    };

    explicit ChatItemsModel(const ChatConcerns& chat, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The display and accessible text of a row is what it says: the
    /// notice, the message, or the activity's title line.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::string& scopeKey() const { return scopeKey_; }
    /// The notice's text while it shows (as row 0).
    const std::optional<std::string>& notice() const { return notice_; }
    /// The chat's rows, in list order after the notice.
    const std::vector<chatListPlan::Row>& chatRows() const { return rows_; }
    /// The chat row at model row `row`; null for the notice.
    const chatListPlan::Row* chatRow(int row) const;
    /// The model row that starts with the chat's last item, if one does.
    std::optional<int> rowOfLastItem() const;

signals:
    /// The number of items in the chat on screen changed (a scope without a
    /// chat counts as a length of its own), after the rows followed it.
    void chatLengthChanged();

private:
    /// The chat's rows up to its last turn boundary (a user or status item)
    /// stay as they are while items are appended after it, since folding
    /// never looks past such an item: a growing chat is folded again from
    /// there only.
    struct Settled {
        std::size_t items = 0;
        std::size_t rows = 0;
    };

    int firstChatRow() const { return notice_ ? 1 : 0; }
    const std::vector<ChatItem>* chat() const;
    std::optional<std::string> plannedNotice() const;
    /// The rows of the chat's items from `from` on.
    std::vector<chatListPlan::Row> plannedRows(std::size_t from) const;
    /// Another scope's chat resets the model; the same scope follows its changes.
    void followScope();
    void followChanges();
    void followNotice(std::optional<std::string> notice);
    /// Brings the rows from `from` on to `rows`.
    void followRows(std::size_t from, std::vector<chatListPlan::Row> rows);
    /// Whether the chat still starts with the settled items.
    bool settledItemsKept() const;
    void settle();
    void noteLength();

    ChatConcerns chat_;
    std::string scopeKey_;
    std::optional<std::string> notice_;
    std::vector<chatListPlan::Row> rows_;
    Settled settled_;
    std::optional<std::size_t> length_;
};

} // namespace zoetra
