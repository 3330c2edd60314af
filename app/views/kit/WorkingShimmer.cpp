#include "app/views/kit/WorkingShimmer.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/FrameClock.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/RowPasses.hpp"
#include "app/views/kit/ShimmerPlan.hpp"

#include <QConicalGradient>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

#include <cmath>

namespace zoetra {
namespace geometry = shimmerPlan;

namespace {

/// Slices of the band's path redrawn on a frame: enough to follow its lean closely.
constexpr int sweepSlices = 8;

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
        startFrames();
    }
    motion::run(fade_, visibility_, active ? 1.0 : 0.0, this);
}

void WorkingShimmer::followVisibility(double visibility)
{
    visibility_ = visibility;
    if (!active_ && visibility_ <= 0) {
        FrameClock::shared().unfollow(this);
        hide();
    }
    update();
}

bool WorkingShimmer::animating() const { return FrameClock::shared().follows(this); }

void WorkingShimmer::startFrames()
{
    if (motion::reduced() || animating())
        return;
    shownSeconds_ = now_();
    FrameClock::shared().follow(this, [this] { stepFrame(); });
}

void WorkingShimmer::stepFrame()
{
    const double seconds = now_();
    update(movingArea(shownSeconds_) + movingArea(seconds));
    shownSeconds_ = seconds;
}

QRegion WorkingShimmer::movingArea(double seconds) const
{
    const QRect whole = rect();
    const int depth = static_cast<int>(geometry::borderDepth(cornerRadius_));
    QRegion area = QRegion(whole).subtracted(whole.adjusted(depth, depth, -depth, -depth));
    for (const auto& slice : geometry::sweepSlices(geometry::phase(seconds), width(), height(), sweepSlices))
        if (slice.left < slice.right)
            area += QRectF(slice.left, slice.top, slice.right - slice.left, slice.bottom - slice.top)
                        .toAlignedRect()
                        .adjusted(-1, 0, 1, 0);
    return area;
}

bool WorkingShimmer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

void WorkingShimmer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(visibility_);
    // With motion reduced the light stands still: the border glows, nothing sweeps.
    const bool sweeping = !motion::reduced();
    const double seconds = sweeping ? shownSeconds_ : 0;
    for (const auto& rows : geometry::paintPasses(height(), cornerRadius_, rowPasses::rowsPerPass)) {
        const QRect area(0, rows.top, width(), rows.bottom - rows.top);
        if (!event->region().intersects(area))
            continue;
        painter.save();
        painter.setClipRect(area);
        if (rows.rounded)
            paintRoundedRows(painter, seconds, sweeping, roundedRows(rows));
        else {
            if (sweeping)
                paintSweep(painter, seconds);
            paintBorderSides(painter, seconds, area);
        }
        painter.restore();
    }
}

const WorkingShimmer::RoundedRows& WorkingShimmer::roundedRows(const geometry::Rows& rows)
{
    if (roundedSize_ != size()) {
        rounded_.clear();
        roundedSize_ = size();
    }
    for (const RoundedRows& made : rounded_)
        if (made.top == rows.top)
            return made;
    QPainterPath band;
    band.addRect(QRectF(0, rows.top, width(), rows.bottom - rows.top));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    const double inset = geometry::borderWidth / 2;
    QPainterPath line;
    line.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius_ - inset,
                        cornerRadius_ - inset);
    QPainterPathStroker pen;
    pen.setWidth(geometry::borderWidth);
    // Cut to the pass's rows, a fill's spans stay few enough for the painting thread.
    return rounded_.emplace_back(
        RoundedRows{rows.top, shape.intersected(band), pen.createStroke(line).simplified().intersected(band)});
}

void WorkingShimmer::paintRoundedRows(QPainter& painter, double seconds, bool sweeping, const RoundedRows& rows)
{
    if (sweeping) {
        painter.save();
        painter.setClipPath(rows.shape, Qt::IntersectClip);
        paintSweep(painter, seconds);
        painter.restore();
    }
    painter.fillPath(rows.border, QBrush(ring(seconds)));
}

void WorkingShimmer::paintSweep(QPainter& painter, double seconds)
{
    const QImage& light = band();
    const double centre = width() / 2.0 + geometry::bandShift(geometry::phase(seconds), width());
    painter.save();
    // The band is added to what lies below, brightening it as light does.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.drawImage(QPointF(std::round(centre - light.deviceIndependentSize().width() / 2), 0), light);
    painter.restore();
}

const QImage& WorkingShimmer::band()
{
    const double w = width(), h = height();
    const double angle = qDegreesToRadians(geometry::bandAngle);
    const double bandWidth = geometry::bandWidth(w);
    // As wide as the band reaches across the view's height, leaning.
    const QSizeF size(std::ceil(bandWidth / std::cos(angle) + h * std::tan(angle)) + 2, h);
    const double ratio = devicePixelRatioF();
    if (band_.deviceIndependentSize() == size && band_.devicePixelRatio() == ratio)
        return band_;
    band_ = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    band_.setDevicePixelRatio(ratio);
    band_.fill(Qt::transparent);
    QLinearGradient light(-bandWidth / 2, 0, bandWidth / 2, 0);
    const QColor lime = brand::withOpacity(brand::lime(), 0.32 * strength_);
    light.setColorAt(0, Qt::transparent);
    light.setColorAt(0.25, lime);
    light.setColorAt(0.5, brand::withOpacity(Qt::white, 0.28 * strength_));
    light.setColorAt(0.75, lime);
    light.setColorAt(1, Qt::transparent);
    QPainter painter(&band_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2, h / 2);
    painter.rotate(geometry::bandAngle);
    painter.fillRect(QRectF(-bandWidth / 2, -h, bandWidth, 2 * h), light);
    return band_;
}

QConicalGradient WorkingShimmer::ring(double seconds) const
{
    QConicalGradient ring(QRectF(rect()).center(), geometry::borderStartAngle(seconds));
    const QColor faintLime = brand::withOpacity(brand::lime(), 0.1);
    ring.setColorAt(0, brand::lime());
    ring.setColorAt(0.25, faintLime);
    ring.setColorAt(0.5, brand::withOpacity(brand::ink(), 0.35));
    ring.setColorAt(0.75, faintLime);
    ring.setColorAt(1, brand::lime());
    return ring;
}

void WorkingShimmer::paintBorderSides(QPainter& painter, double seconds, const QRect& rows) const
{
    // Between the corners the border is two straight lines, the width of its pen, along the edges.
    const QBrush turning(ring(seconds));
    const double line = geometry::borderWidth;
    painter.fillRect(QRectF(0, rows.top(), line, rows.height()), turning);
    painter.fillRect(QRectF(width() - line, rows.top(), line, rows.height()), turning);
}

} // namespace zoetra
