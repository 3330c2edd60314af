#include "app/views/inspector/EllipsisMenu.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QMenu>

namespace zoetra {

EllipsisMenu::EllipsisMenu(QWidget* parent) : QToolButton(parent)
{
    setFixedSize(22, 22);
    setAutoRaise(true);
    setAccessibleName(QStringLiteral("More"));
    setIcon(symbols::icon(QStringLiteral("ellipsis"), semantic::secondaryText()));
    setIconSize(QSize(14, 14));
    setPopupMode(QToolButton::InstantPopup);
    looks::setPlain(*this);
    KeyboardStop::onButton(*this);
    setMenu(new QMenu(this));
}

} // namespace zoetra
