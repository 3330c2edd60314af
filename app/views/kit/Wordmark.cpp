#include "app/views/kit/Wordmark.hpp"

#include "app/views/kit/BrandFonts.hpp"

#include <QPainter>
#include <cmath>

namespace zoetra {
namespace {

const QString lightRun = QStringLiteral("Reel");
const QString boldRun = QStringLiteral("craft");

} // namespace

Wordmark::Wordmark(double fontSize, QWidget* parent) : QWidget(parent), fontSize_(fontSize)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(lightRun + boldRun);
}

QFont Wordmark::runFont(QFont::Weight weight) const
{
    QFont font = brand::systemFont(fontSize_, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, trackingFor(fontSize_));
    return font;
}

QSize Wordmark::sizeHint() const
{
    const QFontMetricsF light(runFont(QFont::Light));
    const QFontMetricsF bold(runFont(QFont::Bold));
    const double width = light.horizontalAdvance(lightRun) + bold.horizontalAdvance(boldRun);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(light.height(), bold.height())))};
}

void Wordmark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(palette().color(foregroundRole()));
    const QFont light = runFont(QFont::Light);
    const double baseline = QFontMetricsF(light).ascent();
    painter.setFont(light);
    painter.drawText(QPointF(0, baseline), lightRun);
    painter.setFont(runFont(QFont::Bold));
    painter.drawText(QPointF(QFontMetricsF(light).horizontalAdvance(lightRun), baseline), boldRun);
}

} // namespace zoetra
