#include "app/views/inspector/LayerFlagButton.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"

namespace zoetra {
namespace {

constexpr int flagHeight = 24;
constexpr double flagIconSize = 11;
constexpr double flagIconGap = 4;

QFont flagFont() { return brand::systemFont(10.5, QFont::Medium); }

/// A grey well with the secondary ink; the accent tints both while the flag is on.
TileLook flagLook()
{
    return {.face = {.fill = brand::withOpacity(Qt::black, 0.05),
                     .radius = 6,
                     .selectedFill = brand::withOpacity(semantic::accent(), 0.14)},
            .font = flagFont(),
            .ink = semantic::secondaryText(),
            .selectedInk = semantic::accent(),
            .symbolSide = flagIconSize,
            .gap = flagIconGap,
            .padding = 4};
}

} // namespace

LayerFlagButton::LayerFlagButton(layerCommands::Flag flag, QWidget* parent) : Tile(flagLook(), parent)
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
    setSymbol(flag_.icon);
    setSelected(flag_.on);
}

QSize LayerFlagButton::sizeHint() const
{
    const double width = flagIconSize + flagIconGap + QFontMetricsF(flagFont()).horizontalAdvance(flag_.title) + 12;
    return {int(width) + 1, flagHeight};
}

QSize LayerFlagButton::minimumSizeHint() const { return {24, flagHeight}; }

} // namespace zoetra
