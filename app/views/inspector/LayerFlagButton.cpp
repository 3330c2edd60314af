#include "app/views/inspector/LayerFlagButton.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr int flagHeight = 24;
constexpr double flagIconSize = 11;
constexpr double flagIconGap = 4;

QFont flagFont() { return brand::systemFont(10.5, QFont::Medium); }

} // namespace

LayerFlagButton::LayerFlagButton(layerCommands::Flag flag, QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    setFlag(std::move(flag));
}

void LayerFlagButton::setFlag(layerCommands::Flag flag)
{
    flag_ = std::move(flag);
    setText(flag_.title);
    update();
}

QSize LayerFlagButton::sizeHint() const
{
    const double width = flagIconSize + flagIconGap + QFontMetricsF(flagFont()).horizontalAdvance(flag_.title) + 12;
    return {int(width) + 1, flagHeight};
}

QSize LayerFlagButton::minimumSizeHint() const { return {24, flagHeight}; }

void LayerFlagButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 6, 6);
    const QColor ink = flag_.on ? semantic::accent() : semantic::secondaryText();
    painter.fillPath(well, flag_.on ? brand::withOpacity(semantic::accent(), 0.14) : brand::withOpacity(Qt::black, 0.05));
    const QFontMetricsF metrics(flagFont());
    const double textWidth = std::min(metrics.horizontalAdvance(flag_.title), width() - flagIconSize - flagIconGap - 8);
    const double left = std::max(4.0, (width() - flagIconSize - flagIconGap - textWidth) / 2);
    symbols::paint(painter, QRectF(left, (height() - flagIconSize) / 2, flagIconSize, flagIconSize), flag_.icon, ink);
    painter.setFont(flagFont());
    painter.setPen(ink);
    const QRectF textBox(left + flagIconSize + flagIconGap, 0, textWidth, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(flag_.title, Qt::ElideRight, textBox.width()));
}

} // namespace zoetra
