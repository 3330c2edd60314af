#include "app/views/kit/WorkingShimmer.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/ShimmerPlan.hpp"

#include <QConicalGradient>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace geometry = shimmerPlan;

namespace {

constexpr int shimmerFrameMilliseconds = 16;

} // namespace

WorkingShimmer::WorkingShimmer(QWidget* target, double cornerRadius, double strength, ReferenceClock clock)
    : QWidget(target), cornerRadius_(cornerRadius), strength_(strength), now_(std::move(clock))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    hide();

    frames_.setInterval(shimmerFrameMilliseconds);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    fade_.setDuration(static_cast<int>(geometry::fadeSeconds * 1000));
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { followVisibility(value.toDouble()); });
    // A fade whose start and end are equal never reports a value: its end settles the state.
    connect(&fade_, &QVariantAnimation::finished, this, [this] { followVisibility(fade_.endValue().toDouble()); });
}

void WorkingShimmer::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active) {
        show();
        raise();
        if (!motion::reduced())
            frames_.start();
    }
    motion::run(fade_, visibility_, active ? 1.0 : 0.0, this);
}

void WorkingShimmer::followVisibility(double visibility)
{
    visibility_ = visibility;
    if (!active_ && visibility_ <= 0) {
        frames_.stop();
        hide();
    }
    update();
}

bool WorkingShimmer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

void WorkingShimmer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(visibility_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.setClipPath(shape);
    // With motion reduced the light stands still: the border glows, nothing sweeps.
    if (motion::reduced()) {
        paintBorder(painter, 0);
        return;
    }
    const double seconds = now_();
    paintSweep(painter, seconds);
    paintBorder(painter, seconds);
}

void WorkingShimmer::paintSweep(QPainter& painter, double seconds) const
{
    const double w = width(), h = height();
    const double band = geometry::bandWidth(w);
    QLinearGradient light(-band / 2, 0, band / 2, 0);
    const QColor lime = brand::withOpacity(brand::lime(), 0.32 * strength_);
    light.setColorAt(0, Qt::transparent);
    light.setColorAt(0.25, lime);
    light.setColorAt(0.5, brand::withOpacity(Qt::white, 0.28 * strength_));
    light.setColorAt(0.75, lime);
    light.setColorAt(1, Qt::transparent);

    painter.save();
    // The band is added to what lies below, brightening it as light does.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.translate(w / 2 + geometry::bandShift(geometry::phase(seconds), w), h / 2);
    painter.rotate(geometry::bandAngle);
    painter.fillRect(QRectF(-band / 2, -h, band, 2 * h), light);
    painter.restore();
}

void WorkingShimmer::paintBorder(QPainter& painter, double seconds) const
{
    QConicalGradient ring(QRectF(rect()).center(), geometry::borderStartAngle(seconds));
    const QColor faintLime = brand::withOpacity(brand::lime(), 0.1);
    ring.setColorAt(0, brand::lime());
    ring.setColorAt(0.25, faintLime);
    ring.setColorAt(0.5, brand::withOpacity(brand::ink(), 0.35));
    ring.setColorAt(0.75, faintLime);
    ring.setColorAt(1, brand::lime());
    const double inset = geometry::borderWidth / 2;
    painter.setPen(QPen(QBrush(ring), geometry::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius_ - inset,
                            cornerRadius_ - inset);
}

} // namespace zoetra
