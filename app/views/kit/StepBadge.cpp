#include "app/views/kit/StepBadge.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zoetra {
namespace {

constexpr double badgeHorizontalPadding = 6;
constexpr double badgeVerticalPadding = 2;

QFont badgeFont() { return brand::systemFont(10, QFont::Bold); }

} // namespace

StepBadge::StepBadge(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StepBadge::setCount(const QString& count)
{
    count_ = count;
    updateGeometry();
    update();
}

QSize StepBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    const double height = metrics.height() + 2 * badgeVerticalPadding;
    const double width = std::max(height, metrics.horizontalAdvance(count_) + 2 * badgeHorizontalPadding);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void StepBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = rect();
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(shape, brand::lime());
    painter.setFont(badgeFont());
    painter.setPen(brand::ink());
    painter.drawText(capsule, Qt::AlignCenter, count_);
}

} // namespace zoetra
