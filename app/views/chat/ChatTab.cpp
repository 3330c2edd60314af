#include "app/views/chat/ChatTab.hpp"

#include "app/views/chat/ChatList.hpp"
#include "app/views/chat/ScopeMenu.hpp"

#include <QBoxLayout>

namespace zoetra {

ChatTab::ChatTab(const ChatConcerns& chat, std::function<void(ChatScope)> showScope, std::function<void()> clearChat,
                 QWidget* parent)
    : QWidget(parent), scopeMenu_(new ScopeMenu(chat, std::move(showScope), std::move(clearChat))),
      list_(new ChatList(chat))
{
    auto* header = new QWidget;
    // 40 high, or taller when the interface font makes the scope menu taller.
    header->setMinimumHeight(40);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(scopeMenu_, 0, Qt::AlignVCenter);
    headerRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(list_, 1);
}

} // namespace zoetra
