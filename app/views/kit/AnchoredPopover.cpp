#include "app/views/kit/AnchoredPopover.hpp"

#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WindowCompositing.hpp"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>

namespace zoetra {
namespace {

constexpr int popoverGap = 6;
constexpr double popoverRadius = 10;

QPainterPath panelPath(const QRectF& rect, double radius)
{
    QPainterPath panel;
    panel.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return panel;
}

/// `x` kept so that `width` fits between `low` and `high` (inclusive), when it can.
int clampedBetween(int x, int width, int low, int high) { return std::clamp(x, low, std::max(low, high + 1 - width)); }

} // namespace

AnchoredPopover::AnchoredPopover(QWidget* anchor)
    : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor)
{
    connect(anchor, &QObject::destroyed, this, &QObject::deleteLater);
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
    QWidget* window = anchor_->window();
    if (isInsideWindow() || qobject_cast<QDialog*>(window)) {
        if (isWindow())
            setParent(window, Qt::Widget);
        adjustSize();
        if (width() <= window->width() && height() <= window->height()) {
            openInside(*window);
            return;
        }
        setParent(anchor_, Qt::Popup | Qt::FramelessWindowHint); // too large for its dialog
    }
    openAsWindow();
}

void AnchoredPopover::openAsWindow()
{
    matchDesktop();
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
    focusFirstField();
}

void AnchoredPopover::openInside(QWidget& window)
{
    const QRect anchor(anchor_->mapTo(&window, QPoint(0, 0)), anchor_->size());
    move(placement(anchor, size(), window.rect(), window.rect()));
    raise();
    show();
    qApp->installEventFilter(this); // a click elsewhere closes it, as it closes a popup
    focusFirstField();
}

void AnchoredPopover::focusFirstField()
{
    for (QWidget* widget : findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) && widget->isEnabled()) {
            widget->setFocus(Qt::PopupFocusReason); // a field the popover covers is not left by it
            return;
        }
    setFocus(Qt::PopupFocusReason);
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape && event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key comes as a key press, not as the dialog's shortcut that closes it
        return true;
    }
    if (escape) {
        close(); // Escape closes the popover, not the dialog it is drawn in
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == this || isAncestorOf(widget))
        return false;
    close();
    return true; // the click that closes it does nothing else, as with a popup
}

void AnchoredPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (isInsideWindow()) {
        qApp->removeEventFilter(this);
        QWidget* focused = QApplication::focusWidget();
        if (anchor_ && (!focused || isAncestorOf(focused)))
            anchor_->setFocus(Qt::PopupFocusReason);
    }
}

void AnchoredPopover::keyPressEvent(QKeyEvent* event)
{
    // A field ignores the Return it acted on, which would go on to the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void AnchoredPopover::matchDesktop()
{
    // The X server gives a window its depth once, when it is made, and a
    // compositor may start or stop at any time after: the window is made with
    // an alpha channel whatever the desktop does now, and only its shape
    // follows the desktop each time it opens.
    if (!testAttribute(Qt::WA_WState_Created))
        setAttribute(Qt::WA_TranslucentBackground);
    composes_ = windowCompositing::composes();
}

double AnchoredPopover::cornerRadius() const
{
    // Pixels left unpainted show black unless a compositor blends a translucent window.
    return isWindow() && !(composes_ && isTranslucent()) ? 0 : popoverRadius;
}

void AnchoredPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = cornerRadius();
    const QPainterPath panel = panelPath(QRectF(rect()), radius);
    if (radius == 0)
        painter.fillRect(rect(), semantic::controlBackground()); // every pixel, the border's outer half too
    else
        painter.fillPath(panel, semantic::controlBackground());
    painter.setPen(QPen(semantic::separator(), 1));
    painter.drawPath(panel);
}

} // namespace zoetra
