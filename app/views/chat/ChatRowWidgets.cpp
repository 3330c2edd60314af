#include "app/views/chat/ChatRowWidgets.hpp"

#include "app/views/chat/ActivityRow.hpp"
#include "app/views/chat/ChatItemsModel.hpp"
#include "app/views/chat/ChatRow.hpp"
#include "app/views/chat/ChatTextPage.hpp"
#include "app/views/chat/NoticeCard.hpp"
#include "app/views/kit/BrandFonts.hpp"

#include <algorithm>

namespace zoetra {
namespace {

using Kind = chatListPlan::Row::Kind;

constexpr int bubblePadding = 12;
constexpr int bubbleInset = 8;
constexpr int layerLine = 18;
constexpr int noticePadding = 12;
constexpr int noticeMark = 22;
constexpr int titleLine = 16;
constexpr int stepSpacing = 4;

QString rowQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// The lines `text` wraps to at `width`, counting its characters at the
/// font's average width.
int estimatedLines(std::string_view text, const QFontMetrics& metrics, int width)
{
    const int perLine = std::max(1, width / std::max(1, metrics.averageCharWidth()));
    int lines = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines += std::max<int>(1, int((end - start + std::size_t(perLine) - 1) / std::size_t(perLine)));
        start = end + 1;
    }
    return lines;
}

} // namespace

ChatRowWidgets::ChatRowWidgets(const ChatItemsModel& rows)
    : rows_(rows), prose_(brand::systemFont(13)), error_(brand::monospacedFont(12)), status_(brand::systemFont(10)),
      title_(brand::systemFont(12, QFont::Medium)), notice_(brand::systemFont(12))
{
}

QWidget* ChatRowWidgets::make(const QModelIndex& index)
{
    const chatListPlan::Row* row = rows_.chatRow(index.row());
    if (!row) {
        auto* card = new NoticeCard;
        card->setText(rowQString(*rows_.notice()));
        return card;
    }
    if (row->kind == Kind::message)
        return new ChatRow(row->items.front());
    auto* activity = new ActivityRow(row->items, row->running);
    if (expanded_.contains(row->key))
        activity->setExpanded(true);
    QObject::connect(activity, &ActivityRow::expandedChanged, activity, [this, key = row->key](bool expanded) {
        if (expanded)
            expanded_.insert(key);
        else
            expanded_.erase(key);
    });
    return activity;
}

bool ChatRowWidgets::update(QWidget& widget, const QModelIndex& index)
{
    const chatListPlan::Row* row = rows_.chatRow(index.row());
    if (auto* card = qobject_cast<NoticeCard*>(&widget); card && !row) {
        card->setText(rowQString(*rows_.notice()));
        return true;
    }
    if (auto* activity = qobject_cast<ActivityRow*>(&widget); activity && row && row->kind == Kind::activity) {
        activity->present(row->items, row->running);
        return true;
    }
    const auto* message = qobject_cast<ChatRow*>(&widget);
    return message && row && row->kind == Kind::message && message->item() == row->items.front();
}

int ChatRowWidgets::estimatedHeight(const QModelIndex& index, int width) const
{
    const chatListPlan::Row* row = rows_.chatRow(index.row());
    if (!row) {
        const int text = estimatedLines(*rows_.notice(), notice_, width - 2 * noticePadding - noticeMark - 10) *
                         notice_.lineSpacing();
        return 2 * noticePadding + std::max(noticeMark, text);
    }
    if (row->kind == Kind::activity) {
        const bool open = expanded_.contains(row->key);
        const int listed = int(std::min<std::size_t>(row->items.size(), ActivityRow::stepPage + 1));
        const int steps = open ? listed * (title_.lineSpacing() + stepSpacing) : 0;
        return titleLine + steps;
    }
    const ChatItem& item = row->items.front();
    const std::string_view shown = chatTextPage::head(item.text, chatTextPage::pageBytes);
    switch (item.kind) {
    case ChatItem::Kind::user:
        return estimatedLines(shown, prose_, width - 2 * bubblePadding) * prose_.lineSpacing() + 2 * bubbleInset +
               (item.layer ? layerLine : 0);
    case ChatItem::Kind::assistant: return estimatedLines(shown, prose_, width) * prose_.lineSpacing();
    case ChatItem::Kind::error: return estimatedLines(shown, error_, width) * error_.lineSpacing();
    case ChatItem::Kind::status: return estimatedLines(shown, status_, width) * status_.lineSpacing();
    case ChatItem::Kind::tool: return 0;
    }
    return 0;
}

} // namespace zoetra
