#include "app/views/timeline/RowToggle.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"

namespace zoetra {
namespace {

constexpr double rowToggleSymbolSize = 11;

} // namespace

RowToggle::RowToggle(const layerRow::Toggle& toggle, QWidget* parent)
    : IconButton(QString::fromStdString(toggle.symbol), QString::fromStdString(toggle.help), parent), toggle_(toggle)
{
    setSide(side);
    setSymbolSize(rowToggleSymbolSize);
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
    keyboardStop().setCornerRadius(4);
    apply();
}

void RowToggle::showToggle(const layerRow::Toggle& toggle)
{
    if (toggle == toggle_)
        return;
    toggle_ = toggle;
    apply();
}

void RowToggle::apply()
{
    setSymbol(QString::fromStdString(toggle_.symbol));
    setInk(toggle_.on ? semantic::secondaryText() : semantic::tertiaryText());
    setAccessibleName(QString::fromStdString(toggle_.help));
    setToolTip(plainToolTip(QString::fromStdString(toggle_.help)));
    // Not shown, it draws nothing and lets the pointer through, in its place.
    setOpacity(toggle_.visible ? 1 : 0);
    // A Tab stop while it shows: a locked or hidden layer's toggle stays on screen.
    setFocusPolicy(toggle_.visible ? Qt::TabFocus : Qt::NoFocus);
}

} // namespace zoetra
