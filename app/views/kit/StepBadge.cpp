#include "app/views/kit/StepBadge.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Motion.hpp"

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
    // A spring of response 0.5 s and damping 0.85 settles like this ease-out.
    roll_.setDuration(500);
    roll_.setEasingCurve(QEasingCurve::OutCubic);
    roll_.setStartValue(0.0);
    roll_.setEndValue(1.0);
    connect(&roll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
}

void StepBadge::setCount(const QString& count)
{
    if (count == count_)
        return;
    previous_ = count_;
    count_ = count;
    updateGeometry();
    progress_ = previous_.isEmpty() ? 1 : 0;
    roll_.stop();
    if (!previous_.isEmpty())
        motion::start(roll_, this);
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
    painter.setClipPath(shape);
    painter.setFont(badgeFont());
    painter.setPen(brand::ink());
    const double rise = capsule.height() * progress_;
    if (progress_ < 1)
        painter.drawText(capsule.translated(0, -rise), Qt::AlignCenter, previous_);
    painter.drawText(capsule.translated(0, capsule.height() - rise), Qt::AlignCenter, count_);
}

} // namespace zoetra
