/*
 * Shows a CSS weight by name in a button and offers the named weights in a menu. A menu choice
 * goes to the owner's callback and leaves the field as it is; the owner answers with `setValue`,
 * which updates the name and repaints. The number is kept as given and turned into a name or a Qt
 * weight where needed.
 */
#include "app/views/inspector/fonts/WeightPicker.hpp"

#include "app/views/inspector/fonts/FontWeights.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {

WeightPicker::WeightPicker(Set set, QWidget* parent) : QAbstractButton(parent), set_(std::move(set))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // `value_` already holds its default of 400 here, so the field has a name before the first
    // `setValue`.
    setText(fontWeights::name(value_));
    connect(this, &QAbstractButton::clicked, this, &WeightPicker::showMenu);
}

void WeightPicker::setValue(double css)
{
    value_ = css;
    setText(fontWeights::name(css));
    update();
}

QFont WeightPicker::nameFont() const { return brand::systemFont(11.5, fontWeights::qtWeight(value_)); }

QSize WeightPicker::sizeHint() const { return {100, 26}; }

void WeightPicker::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
}

void WeightPicker::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
}

void WeightPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(well, QColor(0, 0, 0, hovering_ ? 19 : 13));
    constexpr double chevron = 8;
    // At the hinted 100 by 26 the chevron's box starts at x = 85, which leaves the name 85 - 2 - 7
    // = 76 pixels.
    const QRectF chevronBox(width() - 7 - chevron, (height() - chevron) / 2, chevron, chevron);
    symbols::paint(painter, chevronBox, QStringLiteral("chevron.up.chevron.down"), semantic::tertiaryText());
    painter.setFont(nameFont());
    painter.setPen(semantic::primaryText());
    const QRectF name(7, 0, chevronBox.left() - 2 - 7, height());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(name.width())));
}

void WeightPicker::showMenu()
{
    // Built once and reused, as the rows are fixed; the menu is a child of the picker and is
    // deleted with it.
    if (!menu_) {
        menu_ = new QMenu(this);
        for (const fontWeights::Row& row : fontWeights::rows) {
            QAction* item = menu_->addAction(QString::fromLatin1(row.name));
            item->setFont(brand::systemFont(13, fontWeights::qtWeight(row.css)));
            // Each action keeps its own copy of the weight.
            connect(item, &QAction::triggered, this, [this, css = row.css] { set_(css); });
        }
    }
    // Opens at the field's lower left corner and returns at once; the choice arrives later through
    // `triggered`.
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace zoetra
