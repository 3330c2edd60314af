#include "app/views/chat/ChatList.hpp"

#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/NoticeCard.hpp"

#include <QKeyEvent>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int listSidePadding = 16;
constexpr int listBottomPadding = 16;
constexpr int rowSpacing = 10;

} // namespace

ChatList::ChatList(const ChatConcerns& chat, QWidget* parent)
    : LazyRowList(widgets_, rowSpacing, QMargins(listSidePadding, 0, listSidePadding, listBottomPadding), parent),
      chat_(chat), items_(chat), widgets_(items_)
{
    setAccessibleName(QStringLiteral("Chat"));
    // Tab reaches the list; a click on a message leaves the focus where it
    // was, so that the canvas keys keep working.
    setFocusPolicy(Qt::TabFocus);
    setModel(&items_);
    connect(&items_, &ChatItemsModel::chatLengthChanged, this, &ChatList::followChatLength);
    connect(&chat_.conversation, &Conversation::unseenRepliesChanged, this, &ChatList::clearUnseenReply);
    connect(&chat_.windowState, &WindowState::chatScopeChanged, this, &ChatList::clearUnseenReply);
    connect(&chat_.selection, &Selection::sceneIdChanged, this, &ChatList::clearUnseenReply);
}

std::vector<std::string> ChatList::rowKeys() const
{
    std::vector<std::string> keys;
    for (const chatListPlan::Row& row : items_.chatRows())
        keys.push_back(row.key);
    return keys;
}

QWidget* ChatList::row(const std::string& key) const
{
    const auto& rows = items_.chatRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const chatListPlan::Row& row) { return row.key == key; });
    if (found == rows.end())
        return nullptr;
    return rowWidget(items_.rowCount() - static_cast<int>(rows.end() - found));
}

NoticeCard* ChatList::notice() const { return items_.notice() ? qobject_cast<NoticeCard*>(rowWidget(0)) : nullptr; }

void ChatList::showEvent(QShowEvent* event)
{
    LazyRowList::showEvent(event);
    clearUnseenReply();
}

/// Return and Space open or close the current activity row.
void ChatList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        const QModelIndex current = currentIndex();
        if (auto* activity = qobject_cast<ActivityRow*>(current.isValid() ? rowWidget(current.row()) : nullptr)) {
            activity->titleButton()->click();
            event->accept();
            return;
        }
    }
    LazyRowList::keyPressEvent(event);
}

void ChatList::followChatLength()
{
    if (const auto row = items_.rowOfLastItem())
        scrollToBottomOf(*row);
}

void ChatList::clearUnseenReply()
{
    if (!isVisible())
        return;
    chat_.conversation.markReplySeen(chat_.scopeKey());
}

} // namespace zoetra
