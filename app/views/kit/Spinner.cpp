#include "app/views/kit/Spinner.hpp"

#include "app/views/kit/FrameClock.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr qint64 stepMilliseconds = 1000 / Spinner::steps;

} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool Spinner::spinning() const { return FrameClock::shared().follows(this); }

void Spinner::setInk(const QColor& ink)
{
    ink_ = ink;
    for (KeptDrawing& step : steps_)
        step.forget();
    update();
}

void Spinner::showEvent(QShowEvent*)
{
    turning_.start();
    FrameClock::shared().follow(this, [this] { follow(); });
}

void Spinner::hideEvent(QHideEvent*) { FrameClock::shared().unfollow(this); }

void Spinner::follow()
{
    const int step = static_cast<int>(turning_.elapsed() / stepMilliseconds % steps);
    if (step == step_)
        return;
    step_ = step;
    update();
}

void Spinner::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Each of the twelve steps is drawn once and copied when it comes round again.
    const int step = step_;
    steps_[static_cast<std::size_t>(step)].paint(painter, event->rect(), *this,
                                                 [this, step](QPainter& drawer) { paintStep(drawer, step); });
}

void Spinner::paintStep(QPainter& painter, int step) const
{
    const double side = std::min(width(), height());
    const QRectF ring = QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side))
                            .adjusted(1.5, 1.5, -1.5, -1.5);
    QColor track = semantic::quaternaryText();
    QColor arc = semantic::secondaryText();
    if (ink_) {
        track = *ink_;
        track.setAlphaF(ink_->alphaF() * 0.2f);
        arc = *ink_;
    }
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(arc, 2, Qt::SolidLine, Qt::RoundCap));
    const int start = 90 * 16 - step * (360 * 16 / steps);
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace zoetra
