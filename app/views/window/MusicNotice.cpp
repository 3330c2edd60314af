#include "app/views/window/MusicNotice.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SoftShadow.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {
namespace {

constexpr double noticeSidePadding = 14;
constexpr double noticeTopPadding = 8;
constexpr double noticeIcon = 13;
constexpr double noticeIconGap = 6;
/// Room around the capsule for its shadow.
constexpr int shadowRoom = 10;

QFont noticeFont() { return brand::systemFont(12, QFont::Medium); }

} // namespace

QString MusicNotice::text() { return QStringLiteral("Listening to the music\u2026"); }

MusicNotice::MusicNotice(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContentsMargins(shadowRoom, 0, shadowRoom, shadowRoom);
    resize(sizeHint());
}

QSize MusicNotice::sizeHint() const
{
    const QFontMetricsF metrics(noticeFont());
    const double width = noticeSidePadding * 2 + noticeIcon + noticeIconGap + metrics.horizontalAdvance(text());
    const double height = noticeTopPadding * 2 + metrics.height();
    return {int(std::ceil(width)) + 2 * shadowRoom, int(std::ceil(height)) + shadowRoom};
}

void MusicNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(contentsRect());
    // Black at 10 %, 2 down, the design's shadow radius of 8.
    paintSoftShadow(painter, capsule, capsule.height() / 2, 0.1, 8, QPointF(0, 2));
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, semantic::regularMaterial());
    const QRectF icon(capsule.left() + noticeSidePadding, capsule.center().y() - noticeIcon / 2, noticeIcon, noticeIcon);
    symbols::paint(painter, icon, QStringLiteral("waveform"), semantic::primaryText());
    painter.setFont(noticeFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(capsule.adjusted(icon.right() + noticeIconGap - capsule.left(), 0, -noticeSidePadding, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zoetra
