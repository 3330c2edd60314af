/*
 * Paints an ink surface with a masked grid and lime squares, and keeps the squares blinking while
 * it is shown. Showing reads the current tick and starts the timer; a timeout that finds a new
 * tick records each square's present opacity and starts a fade, whose changing value requests
 * repaints. The timer only prompts a look at now_, so late timeouts do not make the blinking
 * drift.
 */
#include "app/views/kit/BrandBackdrop.hpp"

#include "app/views/kit/BackdropPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Motion.hpp"

#include <QPainter>
#include <QRadialGradient>

namespace zoetra {
namespace geometry = backdropPlan;

// fadingFrom_ takes its size from points_, not from the parameter, which has been moved from by
// then. This relies on points_ being declared before it.
BrandBackdrop::BrandBackdrop(std::vector<QPointF> points, ReferenceClock clock, QWidget* parent)
    : QWidget(parent), points_(std::move(points)), now_(std::move(clock)), fadingFrom_(points_.size(), 0)
{
    // Qt no longer clears the background, so paintEvent has to cover every pixel, which its ink
    // fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clock_.setInterval(static_cast<int>(geometry::blinkPeriod * 1000));
    connect(&clock_, &QTimer::timeout, this, &BrandBackdrop::advanceTick);
    fade_.setDuration(static_cast<int>(geometry::fadeDuration * 1000));
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

double BrandBackdrop::squareOpacity(int index) const
{
    const double target = geometry::opacity(geometry::phase(tick_, index));
    if (fade_.state() != QAbstractAnimation::Running)
        return target;
    return geometry::fading(fadingFrom_[static_cast<size_t>(index)], target, fade_.currentValue().toDouble());
}

void BrandBackdrop::showEvent(QShowEvent*)
{
    tick_ = geometry::tick(now_());
    // With motion reduced the squares stand as they were when the backdrop appeared.
    if (!motion::reduced())
        clock_.start();
}

void BrandBackdrop::hideEvent(QHideEvent*)
{
    clock_.stop();
    fade_.stop();
}

void BrandBackdrop::advanceTick()
{
    const long long next = geometry::tick(now_());
    // A timeout within the same tick must not restart the fade.
    if (next == tick_)
        return;
    // Recorded before tick_ changes and the fade stops, because squareOpacity depends on both. A
    // square caught halfway through a fade then goes on from the opacity it shows instead of
    // jumping.
    for (size_t index = 0; index < points_.size(); ++index)
        fadingFrom_[index] = squareOpacity(static_cast<int>(index));
    tick_ = next;
    fade_.stop();
    motion::start(fade_, this);
}

void BrandBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF size = this->size();
    painter.fillRect(rect(), brand::ink());

    // The grid's radial mask is folded into its brush: white at 0.07 inside
    // radius 40 around the upper middle, fading to nothing at radius 520.
    const QPointF maskCentre(size.width() * 0.5, size.height() * 0.35);
    constexpr double maskStart = 40, maskEnd = 520;
    QRadialGradient mask(maskCentre, maskEnd);
    mask.setColorAt(0, brand::withOpacity(Qt::white, 0.07));
    mask.setColorAt(maskStart / maskEnd, brand::withOpacity(Qt::white, 0.07));
    mask.setColorAt(1, brand::withOpacity(Qt::white, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(geometry::gridPath(size), mask);

    for (size_t index = 0; index < points_.size(); ++index) {
        const int square = static_cast<int>(index);
        const double side = geometry::squareSide(square);
        // A point of (0.25, 0.5) in an 800 × 600 backdrop puts the centre at (200, 300); a square
        // of side 6 then starts at (197, 297).
        const QPointF centre(points_[index].x() * size.width(), points_[index].y() * size.height());
        painter.fillRect(QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)),
                         brand::withOpacity(brand::lime(), squareOpacity(square)));
    }
}

} // namespace zoetra
