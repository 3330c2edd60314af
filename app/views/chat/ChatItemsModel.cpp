#include "app/views/chat/ChatItemsModel.hpp"

#include "app/views/chat/ActivityText.hpp"
#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/kit/HiddenCharacters.hpp"

#include <algorithm>
#include <iterator>

namespace zoetra {
namespace {

QString qString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

ChatItemsModel::ChatItemsModel(const ChatConcerns& chat, QObject* parent)
    : QAbstractListModel(parent), chat_(chat), scopeKey_(chat.scopeKey()), notice_(plannedNotice()),
      rows_(plannedRows(0))
{
    settle();
    noteLength();
    for (auto changed : {&Conversation::chatsChanged, &Conversation::busyScopesChanged})
        connect(&chat_.conversation, changed, this, &ChatItemsModel::followChanges);
    for (auto changed : {&AgentAvailability::detectionFinishedChanged, &AgentAvailability::installationChanged})
        connect(&chat_.agentAvailability, changed, this, &ChatItemsModel::followChanges);
    connect(&chat_.windowState, &WindowState::chatScopeChanged, this, &ChatItemsModel::followScope);
    connect(&chat_.selection, &Selection::sceneIdChanged, this, &ChatItemsModel::followScope);
}

int ChatItemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : firstChatRow() + static_cast<int>(rows_.size());
}

const chatListPlan::Row* ChatItemsModel::chatRow(int row) const
{
    const int chatIndex = row - firstChatRow();
    return chatIndex >= 0 && chatIndex < static_cast<int>(rows_.size()) ? &rows_[std::size_t(chatIndex)] : nullptr;
}

QVariant ChatItemsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const chatListPlan::Row* row = chatRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (!row)
            return qString(*notice_);
        if (row->kind == chatListPlan::Row::Kind::activity)
            return qString(activityText::title(row->running, row->items.size()));
        return hiddenCharacters::marked(qString(chatTextPage::head(row->items.front().text, chatTextPage::pageBytes)),
                                        hiddenCharacters::LineFeeds::keep, hiddenCharacters::Marking::prose);
    case keyRole: return row ? qString(row->key) : QStringLiteral("notice");
    default: return {};
    }
}

QHash<int, QByteArray> ChatItemsModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert(keyRole, "key");
    return names;
}

std::optional<int> ChatItemsModel::rowOfLastItem() const
{
    const std::vector<ChatItem>* items = chat();
    if (!items || items->empty())
        return std::nullopt;
    const auto key = chatListPlan::rowStartingWith(rows_, items->back().id);
    for (std::size_t index = rows_.size(); key && index-- > 0;)
        if (rows_[index].key == *key)
            return firstChatRow() + static_cast<int>(index);
    return std::nullopt;
}

const std::vector<ChatItem>* ChatItemsModel::chat() const
{
    const Conversation::Chats& chats = chat_.conversation.chats();
    const auto found = chats.find(scopeKey_);
    return found == chats.end() ? nullptr : &found->second;
}

std::optional<std::string> ChatItemsModel::plannedNotice() const
{
    const std::vector<ChatItem>* items = chat();
    const AgentAvailability& agent = chat_.agentAvailability;
    const auto notice = chatListPlan::notice(agent.detectionFinished(), agent.installation().has_value(),
                                             !items || items->empty());
    return notice ? std::optional<std::string>(*notice) : std::nullopt;
}

std::vector<chatListPlan::Row> ChatItemsModel::plannedRows(std::size_t from) const
{
    const std::vector<ChatItem>* items = chat();
    const std::vector<ChatItem> tail = items ? std::vector<ChatItem>(items->begin() + std::ptrdiff_t(from), items->end())
                                             : std::vector<ChatItem>();
    return chatListPlan::rows(tail, chat_.conversation.busyScopes().contains(scopeKey_));
}

void ChatItemsModel::followScope()
{
    if (chat_.scopeKey() == scopeKey_)
        return followChanges();
    beginResetModel();
    scopeKey_ = chat_.scopeKey();
    notice_ = plannedNotice();
    rows_ = plannedRows(0);
    endResetModel();
    settle();
    noteLength();
}

void ChatItemsModel::followChanges()
{
    followNotice(plannedNotice());
    if (!settledItemsKept())
        settled_ = {};
    followRows(settled_.rows, plannedRows(settled_.items));
    settle();
    noteLength();
}

bool ChatItemsModel::settledItemsKept() const
{
    const std::vector<ChatItem>* items = chat();
    if (!items || items->size() < settled_.items)
        return false;
    // A narration folded into an activity shows as a step there, so the
    // kinds of the items may differ; their ids and texts may not.
    auto next = items->begin();
    for (std::size_t row = 0; row < settled_.rows; ++row)
        for (const ChatItem& item : rows_[row].items) {
            if (item.id != next->id || item.text != next->text || item.layer != next->layer)
                return false;
            ++next;
        }
    return true;
}

/// The settled part ends after the chat's last user or status item.
void ChatItemsModel::settle()
{
    settled_ = {};
    const std::vector<ChatItem>* items = chat();
    if (!items)
        return;
    const auto boundary = std::find_if(items->rbegin(), items->rend(), [](const ChatItem& item) {
        return item.kind == ChatItem::Kind::user || item.kind == ChatItem::Kind::status;
    });
    if (boundary == items->rend())
        return;
    for (std::size_t row = rows_.size(); row-- > 0;)
        if (rows_[row].id == boundary->id) {
            settled_ = {std::size_t(items->rend() - boundary), row + 1};
            return;
        }
}

void ChatItemsModel::followNotice(std::optional<std::string> notice)
{
    if (notice == notice_)
        return;
    if (notice_ && notice) {
        notice_ = std::move(notice);
        emit dataChanged(index(0), index(0));
    } else if (notice) {
        beginInsertRows({}, 0, 0);
        notice_ = std::move(notice);
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        notice_.reset();
        endRemoveRows();
    }
}

/// Rows keep their place by key: the rows between the unchanged start and
/// end of the list are removed and the new ones inserted (a new message is
/// one insertion at the end), and a kept row whose content changed (an
/// activity that grew or stopped running) reports a change.
/// Rows keep their place by key: the rows between the unchanged start and
/// end of the list are removed and the new ones inserted (a new message is
/// one insertion at the end), and a kept row whose content changed (an
/// activity that grew or stopped running) reports a change.
void ChatItemsModel::followRows(std::size_t from, std::vector<chatListPlan::Row> rows)
{
    const std::size_t oldCount = rows_.size() - from;
    const std::size_t newCount = rows.size();
    const auto old = [&](std::size_t index) -> chatListPlan::Row& { return rows_[from + index]; };
    std::size_t head = 0;
    while (head < oldCount && head < newCount && old(head).key == rows[head].key)
        ++head;
    std::size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head && old(oldCount - 1 - tail).key == rows[newCount - 1 - tail].key)
        ++tail;

    const int offset = firstChatRow() + int(from);
    if (oldCount - tail > head) {
        beginRemoveRows({}, offset + int(head), offset + int(oldCount - tail) - 1);
        rows_.erase(rows_.begin() + std::ptrdiff_t(from + head), rows_.begin() + std::ptrdiff_t(from + oldCount - tail));
        endRemoveRows();
    }
    if (newCount - tail > head) {
        beginInsertRows({}, offset + int(head), offset + int(newCount - tail) - 1);
        rows_.insert(rows_.begin() + std::ptrdiff_t(from + head),
                     std::make_move_iterator(rows.begin() + std::ptrdiff_t(head)),
                     std::make_move_iterator(rows.begin() + std::ptrdiff_t(newCount - tail)));
        endInsertRows();
    }

    const auto reportChanges = [&](std::size_t first, std::size_t end) {
        for (std::size_t row = first; row < end; ++row) {
            if (old(row) == rows[row])
                continue;
            old(row) = std::move(rows[row]);
            emit dataChanged(index(offset + int(row)), index(offset + int(row)));
        }
    };
    reportChanges(0, head);
    reportChanges(newCount - tail, newCount);
}

void ChatItemsModel::noteLength()
{
    const std::vector<ChatItem>* items = chat();
    const std::optional<std::size_t> length = items ? std::optional(items->size()) : std::nullopt;
    if (length == length_)
        return;
    length_ = length;
    emit chatLengthChanged();
}

} // namespace zoetra
