#include "app/views/strip/TransitionTile.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/TransitionStyle.hpp"

#include <cmath>

namespace zoetra {
namespace {

constexpr double transitionTileNameGap = 5;
constexpr double transitionTileSymbolSide = 15;

QFont transitionTileNameFont(bool current)
{
    return brand::systemFont(10.5, current ? QFont::DemiBold : QFont::Normal);
}

/// A grey box with the symbol in the middle and the name under it; the
/// current one tinted and outlined in the accent, its name in semibold.
TileLook transitionTileLook()
{
    const QColor accent = semantic::accent();
    return {.face = {.fill = brand::withOpacity(Qt::black, 0.05),
                     .radius = 8,
                     .selectedFill = brand::withOpacity(accent, 0.15),
                     .ring = accent},
            .faceHeight = TransitionTile::boxHeight,
            .arrangement = TileArrangement::titleUnderFace,
            .font = transitionTileNameFont(false),
            .selectedFont = transitionTileNameFont(true),
            .ink = semantic::primaryText(),
            .selectedInk = accent,
            .symbolSide = transitionTileSymbolSide,
            .gap = transitionTileNameGap};
}

} // namespace

TransitionTile::TransitionTile(std::optional<std::string> type, QWidget* parent)
    : Tile(transitionTileLook(), parent), type_(std::move(type))
{
    setText(QString::fromStdString(transitionStyle::name(type_)));
    setSymbol(QString::fromStdString(transitionStyle::icon(type_)));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize TransitionTile::sizeHint() const
{
    const QFontMetricsF metrics(transitionTileNameFont(true));
    return {tileWidth, static_cast<int>(std::ceil(boxHeight + transitionTileNameGap + metrics.height()))};
}

} // namespace zoetra
