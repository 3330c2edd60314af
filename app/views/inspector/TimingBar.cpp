#include "app/views/inspector/TimingBar.hpp"

#include "app/views/inspector/TimingBarPlan.hpp"
#include "app/views/kit/BrandColors.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

void fillRounded(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, timingBar::cornerRadius, timingBar::cornerRadius);
    painter.fillPath(path, color);
}

} // namespace

TimingBar::TimingBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(int(timingBar::barHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TimingBar::show(double start, double end, double duration, std::vector<double> beats)
{
    start_ = start;
    end_ = end;
    duration_ = duration;
    beats_ = std::move(beats);
    update();
}

QSize TimingBar::sizeHint() const { return {200, int(timingBar::barHeight)}; }

void TimingBar::paintEvent(QPaintEvent*)
{
    const timingBar::Geometry geometry = timingBar::layout(width(), start_, end_, duration_, beats_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, geometry.track, brand::withOpacity(Qt::black, 0.06));
    fillRounded(painter, geometry.span, brand::ink());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const timingBar::Tick& tick : geometry.ticks)
        painter.fillRect(tick.rect, brand::withOpacity(Qt::black, tick.opacity));
}

} // namespace zoetra
