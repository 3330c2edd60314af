#include "app/views/timeline/VideoRuler.hpp"

#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/TimelinePlan.hpp"
#include "app/views/timeline/VideoTimelinePlan.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace zoetra {

VideoRuler::VideoRuler(const OpenProject& openProject, Playback& playback, QWidget* parent)
    : QWidget(parent), openProject_(openProject), playback_(playback)
{
    setFixedHeight(static_cast<int>(timelinePlan::headerRowHeight));
    connect(&playback_, &Playback::videoTimeChanged, this, qOverload<>(&QWidget::update));
    connect(&openProject_, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            update();
    });
}

void VideoRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double length = VideoTimelinePlan::length(openProject_.video());
    const QFont labelFont = brand::systemFont(9, QFont::Medium);
    const QFontMetricsF metrics(labelFont);
    painter.setFont(labelFont);
    for (const VideoTimelinePlan::Tick& tick : VideoTimelinePlan::rulerTicks(length, size())) {
        painter.fillRect(tick.box, brand::withOpacity(Qt::black, 0.25));
        painter.setPen(semantic::tertiaryText());
        painter.drawText(QPointF(tick.labelX, 9 + (metrics.ascent() - metrics.descent()) / 2), tick.label);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(semantic::accent());
    painter.drawRoundedRect(VideoTimelinePlan::rulerHead(playback_.videoTime(), length, size()), 3, 3);
}

void VideoRuler::scrubTo(double x)
{
    playback_.pause();
    playback_.seekVideo(VideoTimelinePlan::scrubTime(x, width(), VideoTimelinePlan::length(openProject_.video())));
}

void VideoRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        scrubTo(event->position().x());
}

void VideoRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        scrubTo(event->position().x());
}

} // namespace zoetra
