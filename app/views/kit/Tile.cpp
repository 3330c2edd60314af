#include "app/views/kit/Tile.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

#include <algorithm>

namespace zoetra {

Tile::Tile(const TileLook& look, QWidget* parent) : QAbstractButton(parent), look_(look)
{
    setAttribute(Qt::WA_Hover, Card::followsHover(look_.face));
    KeyboardStop::onButton(*this);
}

void Tile::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void Tile::setSelected(bool selected)
{
    // A tile that can be selected tells screen readers so, through the button's
    // own checked state; a click never changes it (see nextCheckState).
    setCheckable(true);
    setChecked(selected);
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void Tile::nextCheckState() {}

QRectF Tile::faceBox() const { return {0, 0, double(width()), look_.faceHeight > 0 ? look_.faceHeight : height()}; }

CardLook Tile::faceLook() const
{
    CardLook face = look_.face;
    if (isDown() && look_.pressedFill.isValid()) {
        face.fill = look_.pressedFill;
        face.hoverFill = QColor();
    }
    return face;
}

void Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Card::paint(painter, faceBox(), faceLook(), {.hovered = underMouse(), .selected = selected_});
    if (text().isEmpty() && symbol_.isEmpty())
        return;
    const QFont font = selected_ && look_.selectedFont ? *look_.selectedFont : look_.font;
    const QColor ink = selected_ && look_.selectedInk.isValid() ? look_.selectedInk : look_.ink;
    if (look_.arrangement == TileArrangement::symbolBeforeTitle)
        paintSymbolBeforeTitle(painter, font, ink);
    else
        paintTitleUnderFace(painter, font, ink);
}

void Tile::paintSymbolBeforeTitle(QPainter& painter, const QFont& font, const QColor& ink) const
{
    const QRectF face = faceBox();
    const QFontMetricsF metrics(font);
    const double symbolAndGap = look_.symbolSide + look_.gap;
    const double room = face.width() - symbolAndGap - 2 * look_.padding;
    const double titleWidth = std::min(metrics.horizontalAdvance(text()), room);
    const double left = look_.centred ? std::max(look_.padding, (face.width() - symbolAndGap - titleWidth) / 2)
                                      : look_.padding;
    const QRectF symbolBox(left, face.top() + (face.height() - look_.symbolSide) / 2, look_.symbolSide,
                           look_.symbolSide);
    symbols::paint(painter, symbolBox, symbol_, ink);
    painter.setFont(font);
    painter.setPen(ink);
    // The title's box reaches the right padding, so that no glyph's overhang is clipped at the title's advance.
    const double titleLeft = left + symbolAndGap;
    const QRectF titleBox(titleLeft, face.top(), face.width() - look_.padding - titleLeft, face.height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, titleBox.width()));
}

void Tile::paintTitleUnderFace(QPainter& painter, const QFont& font, const QColor& ink) const
{
    const QRectF face = faceBox();
    const QPointF half(look_.symbolSide / 2, look_.symbolSide / 2);
    symbols::paint(painter, QRectF(face.center() - half, face.center() + half), symbol_, ink);
    painter.setFont(font);
    painter.setPen(ink);
    const double titleTop = face.bottom() + look_.gap;
    const QRectF titleBox(0, titleTop, width(), height() - titleTop);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, titleBox.width()));
}

} // namespace zoetra
