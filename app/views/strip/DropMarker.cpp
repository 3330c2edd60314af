/*
 * Stays hidden until showAt() places it, and paints itself as a rounded bar over its siblings.
 */
#include "app/views/strip/DropMarker.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {

DropMarker::DropMarker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(markerWidth, markerHeight);
    hide();
}

// For a card at (100, 10), 78 by 104, the centre is 10 + 52 - 9 = 53, so the marker's top left is
// (92, 17).
QRect DropMarker::placeFor(const QRect& card)
{
    const int centreY = card.top() + card.height() / 2 - 9;
    return {card.left() - 8, centreY - markerHeight / 2, markerWidth, markerHeight};
}

void DropMarker::showAt(const QRect& card)
{
    setGeometry(placeFor(card));
    raise();
    show();
}

void DropMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(semantic::accent());
    painter.drawRoundedRect(QRectF(rect()), markerWidth / 2.0, markerWidth / 2.0);
}

} // namespace zoetra
