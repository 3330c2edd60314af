#pragma once

#include "app/views/kit/LazyRowList.hpp"

#include <QFontMetrics>

#include <set>
#include <string>

namespace zoetra {
class ChatItemsModel;

/// The widgets of the chat list's rows: the notice card, a `ChatRow` per
/// message and an `ActivityRow` per run of agent activity. An activity row
/// keeps its expanded state while it is out of view and made anew.
class ChatRowWidgets : public LazyRowList::RowWidgets {
public:
    explicit ChatRowWidgets(const ChatItemsModel& rows);

    QWidget* make(const QModelIndex& index) override;
    bool update(QWidget& widget, const QModelIndex& index) override;
    /// From the text's length at the row's font and the row's fixed parts.
    int estimatedHeight(const QModelIndex& index, int width) const override;

private:
    const ChatItemsModel& rows_;
    /// The keys of the activity rows the user opened.
    std::set<std::string> expanded_;
    QFontMetrics prose_;
    QFontMetrics error_;
    QFontMetrics status_;
    QFontMetrics title_;
    QFontMetrics notice_;
};

} // namespace zoetra
