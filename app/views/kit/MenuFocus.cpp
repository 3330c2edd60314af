#include "app/views/kit/MenuFocus.hpp"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace zoetra::menuFocus {
namespace {

bool usable(const QAction* action) { return action->isVisible() && action->isEnabled() && !action->isSeparator(); }

QAction* itemToStartOn(const QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions)
        if (usable(action) && action->isCheckable() && action->isChecked())
            return action;
    for (QAction* action : actions)
        if (usable(action))
            return action;
    return nullptr;
}

/// Picks the item once the menu is on screen: the menu clears its current item while it opens.
class StartOnItem : public QObject {
public:
    explicit StartOnItem(QMenu& menu) : QObject(&menu) { menu.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* menu = static_cast<QMenu*>(watched);
            if (!menu->activeAction())
                if (QAction* item = itemToStartOn(*menu))
                    menu->setActiveAction(item);
        }
        return false;
    }
};

} // namespace

void startOnItem(QMenu& menu) { new StartOnItem(menu); }

} // namespace zoetra::menuFocus
