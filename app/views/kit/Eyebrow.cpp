#include "app/views/kit/Eyebrow.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "kit/core/text/TextCase.hpp"

#include <QPainter>
#include <cmath>

namespace zoetra {
namespace {

constexpr double eyebrowBulletSide = 6;
constexpr double eyebrowSpacing = 7;

} // namespace

Eyebrow::Eyebrow(const QString& text, const QColor& bullet, QWidget* parent)
    : QWidget(parent), text_(text), bullet_(bullet)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shownText());
}

QString Eyebrow::shownText(const QString& text)
{
    return QString::fromStdString(textcase::uppercased(text.toStdString()));
}

QFont Eyebrow::labelFont() const
{
    QFont font = brand::monospacedFont(10.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    return font;
}

QSize Eyebrow::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const double width = eyebrowBulletSide + eyebrowSpacing + metrics.horizontalAdvance(shownText());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(metrics.height(), eyebrowBulletSide)))};
}

void Eyebrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double middle = height() / 2.0;
    painter.fillRect(QRectF(0, middle - eyebrowBulletSide / 2, eyebrowBulletSide, eyebrowBulletSide), bullet_);
    painter.setFont(labelFont());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(eyebrowBulletSide + eyebrowSpacing, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shownText());
}

} // namespace zoetra
