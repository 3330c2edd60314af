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

QPainterPath panelPath(const QRectF& rect)
{
    QPainterPath panel;
    panel.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), popoverRadius, popoverRadius);
    return panel;
}

/// `x` kept so that `width` fits between `low` and `high` (inclusive), when it can.
int clampedBetween(int x, int width, int low, int high) { return std::clamp(x, low, std::max(low, high + 1 - width)); }

} // namespace

AnchoredPopover::AnchoredPopover(QWidget* anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor)
{
    // Opaque and cut to its rounded shape: a translucent window shows black
    // corners on an X server without a compositor.
    setContentsMargins(12, 12, 12, 12);
}

QPoint AnchoredPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen, const QRect& window)
{
    int y = anchor.bottom() + 1 + popoverGap;
    if (y + size.height() > screen.bottom() + 1 && anchor.top() - popoverGap - size.height() >= screen.top())
        y = anchor.top() - popoverGap - size.height();
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    if (window.isValid() && window.width() >= size.width() + 2 * windowMargin)
        x = clampedBetween(x, size.width(), window.left() + windowMargin, window.right() - windowMargin);
    return {clampedBetween(x, size.width(), screen.left(), screen.right()), y};
}

int AnchoredPopover::fittedHeight(const QRect& anchor, int height, const QRect& screen)
{
    const int below = screen.bottom() + 1 - (anchor.bottom() + 1 + popoverGap);
    const int above = anchor.top() - popoverGap - screen.top();
    if (height <= below || height <= above)
        return height;
    return std::max({below, above, 1});
}

void AnchoredPopover::open()
{
    adjustSize();
    const QRect anchor(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QScreen* screen = anchor_->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(10000, 10000));
    if (const int height = fittedHeight(anchor, this->height(), available); height < this->height()) {
        setMinimumHeight(std::min(minimumHeight(), height));
        resize(width(), height);
    }
    move(placement(anchor, size(), available, anchor_->window()->frameGeometry()));
    show();
}

void AnchoredPopover::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    setMask(QRegion(panelPath(QRectF(rect())).toFillPolygon().toPolygon()));
}

void AnchoredPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath panel = panelPath(QRectF(rect()));
    painter.fillPath(panel, semantic::controlBackground());
    painter.setPen(QPen(semantic::separator(), 1));
    painter.drawPath(panel);
}

} // namespace zoetra
