#include "app/views/kit/AnchoredPopover.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace zoetra {
namespace {

constexpr int popoverGap = 6;
constexpr double popoverRadius = 10;

} // namespace

AnchoredPopover::AnchoredPopover(QWidget* anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(12, 12, 12, 12);
}

QPoint AnchoredPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen)
{
    int y = anchor.bottom() + 1 + popoverGap;
    if (y + size.height() > screen.bottom() + 1 && anchor.top() - popoverGap - size.height() >= screen.top())
        y = anchor.top() - popoverGap - size.height();
    const int centred = anchor.x() + anchor.width() / 2 - size.width() / 2;
    const int x = std::clamp(centred, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    return {x, y};
}

void AnchoredPopover::open()
{
    adjustSize();
    const QRect anchor(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QScreen* screen = anchor_->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(10000, 10000));
    move(placement(anchor, size(), available));
    show();
}

void AnchoredPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), popoverRadius, popoverRadius);
    painter.fillPath(panel, semantic::controlBackground());
    painter.setPen(QPen(semantic::separator(), 1));
    painter.drawPath(panel);
}

} // namespace zoetra
