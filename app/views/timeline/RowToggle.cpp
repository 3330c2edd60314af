#include "app/views/timeline/RowToggle.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double rowToggleSymbolSize = 11;

} // namespace

RowToggle::RowToggle(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
    KeyboardStop::onButton(*this)->setCornerRadius(4);
    setFocusPolicy(Qt::NoFocus);
}

void RowToggle::showToggle(const layerRow::Toggle& toggle)
{
    if (toggle == toggle_)
        return;
    toggle_ = toggle;
    setToolTip(plainToolTip(QString::fromStdString(toggle.help)));
    setAttribute(Qt::WA_TransparentForMouseEvents, !toggle.visible);
    // A Tab stop while it shows: a locked or hidden layer's toggle stays on screen.
    setFocusPolicy(toggle.visible ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void RowToggle::paintEvent(QPaintEvent*)
{
    if (!toggle_.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box((side - rowToggleSymbolSize) / 2, (side - rowToggleSymbolSize) / 2, rowToggleSymbolSize,
                     rowToggleSymbolSize);
    symbols::paint(painter, box, QString::fromStdString(toggle_.symbol),
                   toggle_.on ? semantic::secondaryText() : semantic::tertiaryText());
}

} // namespace zoetra
