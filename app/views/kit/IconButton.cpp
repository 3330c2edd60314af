#include "app/views/kit/IconButton.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {

IconButton::IconButton(const QString& symbol, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), ink_(semantic::secondaryText())
{
    Q_ASSERT(!accessibleName.isEmpty());
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keyboardStop_ = KeyboardStop::onButton(*this);
}

void IconButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    update();
}

void IconButton::setSymbolSize(double size)
{
    symbolSize_ = size;
    update();
}

void IconButton::setSide(int side)
{
    side_ = side;
    updateGeometry();
    update();
}

void IconButton::setInk(const QColor& ink)
{
    ink_ = ink;
    update();
}

void IconButton::setBackdrop(Backdrop backdrop)
{
    backdrop_ = backdrop;
    update();
}

void IconButton::setOpacity(double opacity)
{
    opacity_ = opacity;
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity_ <= 0);
    update();
}

void IconButton::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double opacity = opacity_;
    if (!isEnabled())
        opacity *= 0.35;
    else if (isDown())
        opacity *= 0.6;
    painter.setOpacity(opacity);
    const QRectF square = QRectF(rect()).adjusted((width() - side_) / 2.0, (height() - side_) / 2.0,
                                                  -(width() - side_) / 2.0, -(height() - side_) / 2.0);
    if (backdrop_ == Backdrop::disc) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(semantic::regularMaterial());
        painter.drawEllipse(square);
    }
    const QPointF centre = square.center();
    const QRectF symbolBox(centre.x() - symbolSize_ / 2, centre.y() - symbolSize_ / 2, symbolSize_, symbolSize_);
    symbols::paint(painter, symbolBox, symbol_, ink_);
}

} // namespace zoetra
