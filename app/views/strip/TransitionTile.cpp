#include "app/views/strip/TransitionTile.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/timeline/TransitionStyle.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double transitionTileNameGap = 5;
constexpr double transitionTileSymbolSide = 15;

QFont transitionTileNameFont(bool current) { return brand::systemFont(10.5, current ? QFont::DemiBold : QFont::Normal); }

} // namespace

TransitionTile::TransitionTile(std::optional<std::string> type, QWidget* parent)
    : QAbstractButton(parent), type_(std::move(type))
{
    setText(QString::fromStdString(transitionStyle::name(type_)));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void TransitionTile::setCurrent(bool current)
{
    if (current_ == current)
        return;
    current_ = current;
    update();
}

QSize TransitionTile::sizeHint() const
{
    const QFontMetricsF metrics(transitionTileNameFont(true));
    return {tileWidth, static_cast<int>(std::ceil(boxHeight + transitionTileNameGap + metrics.height()))};
}

void TransitionTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = semantic::accent();
    const QColor ink = current_ ? accent : semantic::primaryText();

    const QRectF box(0, 0, tileWidth, boxHeight);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, current_ ? brand::withOpacity(accent, 0.15) : brand::withOpacity(Qt::black, 0.05));
    if (current_) {
        QPainterPath border;
        border.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 7.25, 7.25);
        painter.setPen(QPen(accent, 1.5));
        painter.drawPath(border);
    }
    const QRectF symbol(box.center() - QPointF(transitionTileSymbolSide / 2, transitionTileSymbolSide / 2),
                        QSizeF(transitionTileSymbolSide, transitionTileSymbolSide));
    symbols::paint(painter, symbol, QString::fromStdString(transitionStyle::icon(type_)), ink);

    painter.setFont(transitionTileNameFont(current_));
    painter.setPen(ink);
    painter.drawText(QRectF(0, boxHeight + transitionTileNameGap, tileWidth, height() - boxHeight - transitionTileNameGap),
                     Qt::AlignHCenter | Qt::AlignTop, text());
}

} // namespace zoetra
