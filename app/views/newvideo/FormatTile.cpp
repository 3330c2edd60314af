#include "app/views/newvideo/FormatTile.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr double formatGlyphSquare = 34;
constexpr double formatGlyphSide = 30;
constexpr double formatTileGap = 6;

} // namespace

FormatTile::FormatTile(VideoFormat format, QWidget* parent) : QAbstractButton(parent), format_(format)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    setText(QString::fromUtf8(videoFormat::caption(format).data()));
    setToolTip(QString::fromStdString(videoFormat::sizeText(format)));
    // Read as it shows: the ratio, then the format's word and size.
    setAccessibleDescription(QString::fromStdString(videoFormat::spokenDescription(format)));
}

QRectF FormatTile::glyphBox(VideoFormat format)
{
    const double ratio = double(videoFormat::width(format)) / videoFormat::height(format);
    const QSizeF size = ratio >= 1 ? QSizeF(formatGlyphSide, formatGlyphSide / ratio)
                                   : QSizeF(formatGlyphSide * ratio, formatGlyphSide);
    return {(formatGlyphSquare - size.width()) / 2, (formatGlyphSquare - size.height()) / 2, size.width(),
            size.height()};
}

void FormatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const QColor content = chosen ? semantic::accent() : semantic::primaryText();
    const QRectF tile = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(chosen ? brand::withOpacity(semantic::accent(), 0.10)
                            : brand::withOpacity(semantic::primaryText(), 0.04));
    painter.drawRoundedRect(tile, 9, 9);
    if (chosen) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(semantic::accent(), 1.5));
        painter.drawRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
    }

    const QFont font = brand::systemFont(11, chosen ? QFont::DemiBold : QFont::Normal);
    const double captionHeight = QFontMetricsF(font).height();
    const double top = (height() - formatGlyphSquare - formatTileGap - captionHeight) / 2;
    const QPointF square((width() - formatGlyphSquare) / 2, top);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(chosen ? semantic::accent() : semantic::secondaryText(), 1.5));
    painter.drawRoundedRect(glyphBox(format_).translated(square).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);

    painter.setFont(font);
    painter.setPen(content);
    painter.drawText(QRectF(0, top + formatGlyphSquare + formatTileGap, width(), captionHeight), Qt::AlignCenter,
                     text());
}

} // namespace zoetra
