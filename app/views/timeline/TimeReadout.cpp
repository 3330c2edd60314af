#include "app/views/timeline/TimeReadout.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

constexpr double readoutSpacing = 5;

QFont currentFont() { return brand::systemFont(15, QFont::DemiBold); }
QFont totalFont() { return brand::systemFont(12, QFont::Medium); }

} // namespace

TimeReadout::TimeReadout(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimeReadout::setTimes(const QString& current, const QString& total)
{
    if (current == current_ && total == total_)
        return;
    const QSize before = sizeHint();
    current_ = current;
    total_ = total;
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QSize TimeReadout::sizeHint() const
{
    const QFontMetricsF currentMetrics(currentFont());
    const double width = currentMetrics.horizontalAdvance(current_) + readoutSpacing +
                         QFontMetricsF(totalFont()).horizontalAdvance(total_);
    return {static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(currentMetrics.height()))};
}

void TimeReadout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetricsF currentMetrics(currentFont());
    const double baseline = (height() - currentMetrics.height()) / 2 + currentMetrics.ascent();
    painter.setFont(currentFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(QPointF(0, baseline), current_);
    painter.setFont(totalFont());
    painter.setPen(semantic::tertiaryText());
    painter.drawText(QPointF(currentMetrics.horizontalAdvance(current_) + readoutSpacing, baseline), total_);
}

} // namespace zoetra
