#include "app/views/kit/Spinner.hpp"

#include "app/views/kit/FrameClock.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr int spinnerSteps = 12;
constexpr qint64 stepMilliseconds = 1000 / spinnerSteps;

} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool Spinner::spinning() const { return FrameClock::shared().follows(this); }

void Spinner::setInk(const QColor& ink)
{
    ink_ = ink;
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
    const int step = static_cast<int>(turning_.elapsed() / stepMilliseconds % spinnerSteps);
    if (step == step_)
        return;
    step_ = step;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
    const int start = 90 * 16 - step_ * (360 * 16 / spinnerSteps);
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace zoetra
