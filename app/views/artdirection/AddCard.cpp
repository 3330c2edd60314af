/*
 * Draws a button as a dashed rounded box with a plus and its title centred inside. The constructor
 * stores the title as the button's text, which minimumSizeHint() and paintEvent() both read and
 * measure in the same font, so the reserved width fits what is drawn. The enter and leave handlers
 * flip one hover flag and ask for a repaint, and painting picks its colours from that flag.
 */
#include "app/views/artdirection/AddCard.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double addCardRadius = 12;
constexpr double addCardIconSide = 12;
constexpr double addCardIconGap = 5;

} // namespace

AddCard::AddCard(const QString& title, int height, QWidget* parent) : QAbstractButton(parent), height_(height)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(height_);
}

QSize AddCard::sizeHint() const { return {minimumSizeHint().width(), height_}; }

QSize AddCard::minimumSizeHint() const
{
    const QFontMetrics metrics(brand::systemFont(12.5, QFont::Medium));
    // Icon, gap and text plus 24 to spare, 12 on each side once centred: a title 83 wide asks for
    // 17 + 83 + 24 = 124.
    return {int(addCardIconSide + addCardIconGap) + metrics.horizontalAdvance(text()) + 24, height_};
}

void AddCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.2 pen, so the stroke's outer edge meets the widget's edge instead of
    // being cut off.
    const QRectF box = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    if (hovering_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(semantic::primaryText(), 0.04));
        painter.drawRoundedRect(rect(), addCardRadius, addCardRadius);
    }
    QPen dashes(brand::withOpacity(Qt::black, hovering_ ? 0.30 : 0.15), 1.2);
    // Dash lengths are in units of the pen's width: 5 on, 4 off.
    dashes.setDashPattern({5 / 1.2, 4 / 1.2});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, addCardRadius - 0.6, addCardRadius - 0.6);

    const QColor ink = hovering_ ? semantic::primaryText() : semantic::secondaryText();
    const QFont font = brand::systemFont(12.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double width = addCardIconSide + addCardIconGap + metrics.horizontalAdvance(text());
    // Icon, gap and title are centred as one block: an 83 wide title in a 200 wide tile puts left
    // at 50 and the text at 67.
    const double left = (this->width() - width) / 2;
    const double middle = height() / 2.0;
    symbols::paint(painter, QRectF(left, middle - addCardIconSide / 2, addCardIconSide, addCardIconSide),
                   QStringLiteral("plus"), ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(left + addCardIconSide + addCardIconGap, 0, width, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void AddCard::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AddCard::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace zoetra
