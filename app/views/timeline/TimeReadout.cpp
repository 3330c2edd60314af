#include "app/views/timeline/TimeReadout.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QFontMetricsF>

namespace zoetra {
namespace {

constexpr double readoutSpacing = 5;

QFont currentFont() { return brand::systemFont(15, QFont::DemiBold); }
QFont totalFont() { return brand::systemFont(12, QFont::Medium); }

/// `text` in `font` and `color`; `wordSpacing` pixels are added to each space.
QString span(const QFont& font, const QColor& color, const QString& text, double wordSpacing = 0)
{
    return QStringLiteral("<span style=\"font-size: %1pt; font-weight: %2; color: %3; word-spacing: %4px\">%5</span>")
        .arg(font.pointSizeF())
        .arg(font.weight())
        .arg(color.name(QColor::HexArgb))
        .arg(wordSpacing)
        .arg(text.toHtmlEscaped());
}

} // namespace

TimeReadout::TimeReadout(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setFont(currentFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimeReadout::setTimes(const QString& current, const QString& total)
{
    if (current == current_ && total == total_)
        return;
    current_ = current;
    total_ = total;
    // The current time ends in a space widened to the gap before the total.
    const QFont font = currentFont();
    const double gapWidening = readoutSpacing - QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    setText(span(font, semantic::primaryText(), current + QLatin1Char(' '), gapWidening) +
            span(totalFont(), semantic::tertiaryText(), total));
}

} // namespace zoetra
