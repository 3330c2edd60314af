#include "app/views/chat/ChatList.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/ChatRow.hpp"
#include "app/views/chat/NoticeCard.hpp"
#include "app/views/chat/RowStack.hpp"

#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int listSidePadding = 16;
constexpr int listBottomPadding = 16;
constexpr int rowSpacing = 10;

} // namespace

ChatList::ChatList(AppModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model),
      content_(new RowStack(rowSpacing, QMargins(listSidePadding, 0, listSidePadding, listBottomPadding))),
      notice_(new NoticeCard)
{
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Chat"));
    // The list sizes its content itself, always at the viewport's width.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->insert(0, notice_);
    setWidget(content_);
    connect(content_, &RowStack::heightChanged, this, &ChatList::fitContent);

    // The list is anchored at its bottom: while it shows the end, it keeps
    // showing the end as the content grows or the view shrinks.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { atBottom_ = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (atBottom_)
            bar->setValue(maximum);
    });

    for (auto changed : {&AppModel::chatsChanged, &AppModel::busyScopesChanged, &AppModel::chatScopeChanged,
                         &AppModel::selectedSceneIDChanged, &AppModel::agentDetectionFinishedChanged,
                         &AppModel::agentInstallationChanged})
        connect(&model_, changed, this, &ChatList::refresh);
    for (auto changed : {&AppModel::unseenRepliesChanged, &AppModel::chatScopeChanged, &AppModel::selectedSceneIDChanged})
        connect(&model_, changed, this, &ChatList::clearUnseenReply);
    refresh();
}

std::vector<std::string> ChatList::rowKeys() const { return keys_; }

QWidget* ChatList::row(const std::string& key) const
{
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : found->second;
}

void ChatList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

/// The rows keep the scroll bar's room even while it is hidden, so that its
/// coming and going never changes their width (which would measure every row
/// of a long chat again).
void ChatList::fitContent()
{
    if (!isVisible())
        return;
    const QScrollBar* bar = verticalScrollBar();
    const int width = viewport()->width() - (bar->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int height = std::max(content_->heightForWidth(width), viewport()->height());
    if (content_->size() != QSize(width, height))
        content_->resize(width, height);
}

void ChatList::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    fitContent();
    clearUnseenReply();
}

void ChatList::clearUnseenReply()
{
    if (!isVisible())
        return;
    auto replies = model_.unseenReplies();
    if (replies.erase(model_.currentScopeKey()) > 0)
        model_.setUnseenReplies(std::move(replies));
}

void ChatList::refresh()
{
    const std::string scope = model_.currentScopeKey();
    const auto chat = model_.chats().find(scope);
    static const std::vector<ChatItem> noChat;
    const std::vector<ChatItem>& items = chat == model_.chats().end() ? noChat : chat->second;

    const auto notice = chatListPlan::notice(model_.agentDetectionFinished(), model_.agentInstallation().has_value(),
                                             items.empty());
    notice_->setVisible(notice.has_value());
    notice_->setText(QString::fromUtf8(notice.value_or("").data(), qsizetype(notice.value_or("").size())));

    const auto rows = chatListPlan::rows(items, model_.busyScopes().contains(scope));
    placeRows(rows);

    const std::optional<std::size_t> length =
        chat == model_.chats().end() ? std::nullopt : std::optional(chat->second.size());
    if (length != shownLength_ && length.value_or(0) > 0)
        if (const auto target = chatListPlan::rowStartingWith(rows, items.back().id))
            scrollToRow(*target);
    shownLength_ = length;
}

/// Keeps the rows of keys that stay, makes rows for new keys and drops the
/// rest. A growing chat keeps its whole prefix in place, measured.
void ChatList::placeRows(const std::vector<chatListPlan::Row>& rows)
{
    std::size_t kept = 0;
    while (kept < rows.size() && kept < keys_.size() && rows[kept].key == keys_[kept])
        ++kept;

    constexpr std::size_t rowsStart = 1; // after the notice
    std::map<std::string, QWidget*> removed;
    for (std::size_t index = keys_.size(); index-- > kept;) {
        removed.emplace(keys_[index], content_->take(rowsStart + index));
        rows_.erase(keys_[index]);
    }
    keys_.resize(kept);

    for (std::size_t index = kept; index < rows.size(); ++index) {
        const auto reused = removed.find(rows[index].key);
        QWidget* widget = reused != removed.end() ? reused->second : makeRow(rows[index]);
        if (reused != removed.end())
            removed.erase(reused);
        content_->insert(rowsStart + index, widget);
        rows_.emplace(rows[index].key, widget);
        keys_.push_back(rows[index].key);
    }
    for (auto& [key, widget] : removed)
        delete widget;

    for (const chatListPlan::Row& row : rows)
        if (row.kind == chatListPlan::Row::Kind::activity)
            static_cast<ActivityRow*>(rows_.at(row.key))->present(row.items, row.running);
}

QWidget* ChatList::makeRow(const chatListPlan::Row& row)
{
    if (row.kind == chatListPlan::Row::Kind::activity)
        return new ActivityRow(row.items, row.running);
    return new ChatRow(row.items.front());
}

/// Brings the row's bottom to the bottom of the view once the layout has
/// placed it; the last row brings the list's own bottom padding with it.
void ChatList::scrollToRow(const std::string& key)
{
    QTimer::singleShot(0, this, [this, key] {
        QWidget* target = row(key);
        if (!target)
            return;
        QScrollBar* bar = verticalScrollBar();
        const bool last = !keys_.empty() && keys_.back() == key;
        const int bottom = target->geometry().bottom() + 1 + (last ? listBottomPadding : 0);
        bar->setValue(std::clamp(bottom - viewport()->height(), bar->minimum(), bar->maximum()));
    });
}

} // namespace zoetra
