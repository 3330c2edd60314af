/*
 * Paints the brand mark from two movements laid over each other: an entrance look handed in from
 * outside and a float worked out from the clock. No position is kept between frames; the timer
 * just asks for a repaint and paintEvent reads the clock afresh, so a late tick skips ahead
 * instead of slowing the movement.
 */
#include "app/views/onboarding/FloatingMark.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandMark.hpp"
#include "app/views/kit/Motion.hpp"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

/// Room around the mark for its bobbing, its sway and its glow.
constexpr double floatingRoom = 14;

} // namespace

FloatingMark::FloatingMark(double size, ReferenceClock clock, QWidget* parent)
    : QWidget(parent), size_(size), now_(std::move(clock)), mark_(QStringLiteral(":/brand/mark.svg"))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(brand::withOpacity(brand::lime(), 0.25));
    glow->setBlurRadius(30);
    glow->setOffset(0, 10);
    setGraphicsEffect(glow);
}

// A bob takes about 3.7 s and a sway about 7 s, so the two drift against each other. They stay
// within 5 points and 2.5 degrees, and at 0 seconds both are 0, which is the resting pose.
FloatingMark::Pose FloatingMark::poseAt(double seconds)
{
    return {std::sin(1.7 * seconds) * 5, std::sin(0.9 * seconds) * 2.5};
}

void FloatingMark::setEntrance(const entrance::Look& look)
{
    entrance_ = look;
    // Needed because the frame timer may be stopped, for instance when motion is reduced.
    update();
}

QSize FloatingMark::sizeHint() const
{
    const QSizeF box = BrandMark::boxFor(size_);
    // Rounded up so that no fraction is cut off: a box 40.2 wide gives 40.2 + 28 = 68.2, so 69.
    return QSize(static_cast<int>(std::ceil(box.width() + 2 * floatingRoom)),
                 static_cast<int>(std::ceil(box.height() + 2 * floatingRoom)));
}

void FloatingMark::showEvent(QShowEvent*)
{
    if (!motion::reduced())
        frames_.start();
}

void FloatingMark::hideEvent(QHideEvent*) { frames_.stop(); }

void FloatingMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(entrance_.opacity);
    const QSizeF box = BrandMark::boxFor(size_);
    const QPointF centre = QRectF(rect()).center();
    // The entrance scales and turns about the centre.
    painter.translate(centre);
    painter.scale(entrance_.scale, entrance_.scale);
    painter.rotate(entrance_.rotation);
    // The float moves down and sways about the bottom centre.
    // With motion reduced the mark rests where the float starts.
    const Pose pose = poseAt(motion::reduced() ? 0 : now_());
    // Puts the origin at the mark's bottom centre, which the sway turns about. For a box 100 high
    // at rest it lies 50 below the centre, and drawing from -100 to 0 leaves the mark centred
    // again.
    painter.translate(0, pose.lowered + box.height() / 2);
    painter.rotate(pose.degrees);
    mark_.render(&painter, QRectF(-box.width() / 2, -box.height(), box.width(), box.height()));
}

} // namespace zoetra
