/*
 * Sizes and paints the button that ends the strip. sizeHint() and paintEvent() add up the same
 * constants, so a change to the padding or the gap has to suit both. The hover colours are read
 * from the pointer's place at paint time, which is why entering and leaving merely ask for a
 * repaint.
 */
#include "app/views/strip/AddSceneCard.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr int addCardPadding = 3;
constexpr int addCardGap = 6;
constexpr double addCardBorder = 1.5;
constexpr double addCardPlusSide = 14;

QFont addCardFont() { return brand::systemFont(11, QFont::Medium); }

} // namespace

AddSceneCard::AddSceneCard(QWidget* parent) : QAbstractButton(parent)
{
    setFont(addCardFont());
    setText(QStringLiteral("New scene"));
    setToolTip(QStringLiteral("Add a scene after the current one"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The size is fixed once, from the font and the words, so both must be set before this line.
    setFixedSize(sizeHint());
    KeyboardStop::onButton(*this);
}

QSize AddSceneCard::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const int textWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(text())));
    const int width = std::max(squareSide + 2 * addCardPadding, textWidth);
    return {width, squareSide + 2 * addCardPadding + addCardGap + static_cast<int>(std::ceil(metrics.height()))};
}

void AddSceneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse();
    const QRectF square((width() - squareSide) / 2.0, addCardPadding, squareSide, squareSide);
    QPen dashed(hovered ? semantic::accent() : semantic::tertiaryText(), addCardBorder);
    // Qt counts dashes in pen widths: 5 on, 4 off in points.
    dashed.setDashPattern({5 / addCardBorder, 4 / addCardBorder});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the path. Moving the path in by 0.75 keeps the
    // whole stroke inside the square, and the radius shrinks to 7.25 so the outer corner stays at
    // 8.
    const double inset = addCardBorder / 2;
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), 8 - inset, 8 - inset);
    const QRectF plus(square.center() - QPointF(addCardPlusSide / 2, addCardPlusSide / 2),
                      QSizeF(addCardPlusSide, addCardPlusSide));
    symbols::paint(painter, plus, QStringLiteral("plus"), hovered ? semantic::accent() : semantic::secondaryText());

    painter.setPen(semantic::secondaryText());
    const double top = square.bottom() + addCardPadding + addCardGap;
    painter.drawText(QRectF(0, top, width(), height() - top), Qt::AlignHCenter | Qt::AlignTop, text());
}

void AddSceneCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void AddSceneCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace zoetra
