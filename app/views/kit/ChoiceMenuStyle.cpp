/*
 * Wraps the Fusion style and replaces only how a menu's check mark is drawn; all other primitives
 * go on to Fusion.
 */
#include "app/views/kit/ChoiceMenuStyle.hpp"

#include "app/views/kit/SymbolIcons.hpp"

#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace zoetra {

ChoiceMenuStyle::ChoiceMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ChoiceMenuStyle::apply(QMenu& menu)
{
    auto* style = new ChoiceMenuStyle;
    // QWidget::setStyle does not take ownership, so the menu is made the parent and deletes the
    // style with itself.
    style->setParent(&menu);
    menu.setStyle(style);
}

void ChoiceMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Fusion draws a menu entry's check with the check box's primitive.
    const bool menuCheck = element == PE_IndicatorMenuCheckMark ||
                           (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget));
    if (!menuCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // An unchecked entry ends here with nothing drawn, not even Fusion's empty box.
    if (!(option->state & State_On))
        return;
    const QColor ink = option->palette.color(option->state & State_Selected ? QPalette::HighlightedText : QPalette::Text);
    // The largest centred square that fits: in a 20 × 14 area it is 14 wide and starts 3 from the
    // left.
    const int side = std::min(option->rect.width(), option->rect.height());
    const QRectF box(QRectF(option->rect).center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    symbols::paint(*painter, box, QStringLiteral("checkmark"), ink);
    painter->restore();
}

} // namespace zoetra
