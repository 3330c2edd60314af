#include "app/views/artdirection/RemoveButton.hpp"

#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {

RemoveButton::RemoveButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Remove"));
    setCursor(Qt::PointingHandCursor);
    setOpacity(0);
}

void RemoveButton::setOpacity(double opacity)
{
    opacity_ = opacity;
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity_ <= 0);
    update();
}

void RemoveButton::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(semantic::regularMaterial());
    painter.drawEllipse(QRectF(rect()));
    // The bold nine-point cross of the design, as a line icon of that size.
    const double mark = 9;
    symbols::paint(painter, QRectF((side - mark) / 2, (side - mark) / 2, mark, mark), QStringLiteral("xmark"),
                   semantic::secondaryText());
}

} // namespace zoetra
