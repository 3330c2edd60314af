#include "app/views/timeline/VideoScenesStrip.hpp"

#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/TransitionStyle.hpp"
#include "app/views/timeline/VideoTimelinePlan.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace zoetra {
namespace {

constexpr double videoBlockCorner = 8;
constexpr double videoMarkCorner = 6;
constexpr double videoMarkSymbolSide = 11;

QPainterPath videoRoundedPath(const QRectF& box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

} // namespace

VideoScenesStrip::VideoScenesStrip(const Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), playback_(concerns.playback)
{
    setFixedHeight(static_cast<int>(VideoTimelinePlan::stripHeight));
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            update();
    });
    connect(&concerns_.builds, &Builds::thumbnailsChanged, this, qOverload<>(&QWidget::update));
    connect(&playback_, &Playback::videoTimeChanged, this, qOverload<>(&QWidget::update));
}

double VideoScenesStrip::length() const { return VideoTimelinePlan::length(concerns_.openProject.video()); }

void VideoScenesStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const VideoTimelinePlan layout = VideoTimelinePlan::of(concerns_.openProject.scenes(), length(), playback_.videoTime(), width());
    const ResolvedScene* current = playback_.sceneAtVideoTime();
    for (std::size_t index = 0; index < layout.blocks.size(); ++index) {
        const ResolvedScene& scene = concerns_.openProject.scenes()[index];
        paintBlock(painter, scene, layout.blocks[index].box, current && current->sceneId == scene.sceneId);
    }
    const QColor accent = semantic::accent();
    for (const VideoTimelinePlan::Mark& mark : layout.marks) {
        painter.setPen(Qt::NoPen);
        painter.fillPath(videoRoundedPath(mark.box, videoMarkCorner), brand::withOpacity(accent, 0.22));
        painter.setPen(QPen(brand::withOpacity(accent, 0.8), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(videoRoundedPath(mark.box.adjusted(0.5, 0.5, -0.5, -0.5), videoMarkCorner - 0.5));
        const QRectF symbol(mark.box.center() - QPointF(videoMarkSymbolSide / 2, videoMarkSymbolSide / 2),
                            QSizeF(videoMarkSymbolSide, videoMarkSymbolSide));
        symbols::paint(painter, symbol, QString::fromStdString(transitionStyle::icon(mark.type)), accent);
    }
    painter.fillRect(layout.playhead, accent);
}

void VideoScenesStrip::paintBlock(QPainter& painter, const ResolvedScene& scene, const QRectF& box, bool current) const
{
    const QPainterPath shape = videoRoundedPath(box, videoBlockCorner);
    painter.fillPath(shape, colorText::color(QString::fromStdString(scene.background)));
    const auto& thumbnails = concerns_.builds.thumbnails();
    const auto thumbnail = thumbnails.find(scene.sceneId);
    if (thumbnail != thumbnails.end() && !thumbnail->second.isNull()) {
        const QSizeF covered = QSizeF(thumbnail->second.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.save();
        painter.setClipPath(shape);
        painter.setOpacity(0.9);
        painter.drawImage(QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered),
                          thumbnail->second);
        painter.restore();
    }
    if (box.width() > VideoTimelinePlan::nameMinimumWidth) {
        const QFont font = brand::systemFont(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const QString name = metrics.elidedText(QString::fromStdString(concerns_.openProject.sceneName(scene.sceneId)),
                                                Qt::ElideRight, box.width() - 10 - 12);
        const QSizeF capsule(metrics.horizontalAdvance(name) + 12, metrics.height() + 4);
        const QRectF pill(box.left() + 5, box.bottom() - 5 - capsule.height(), capsule.width(), capsule.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(Qt::black, 0.45));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, name);
    }
    const double border = current ? 2 : 1;
    painter.setPen(QPen(current ? semantic::accent() : brand::withOpacity(Qt::black, 0.12), border));
    painter.setBrush(Qt::NoBrush);
    const double inset = border / 2;
    painter.drawPath(videoRoundedPath(box.adjusted(inset, inset, -inset, -inset), videoBlockCorner - inset));
}

void VideoScenesStrip::scrubTo(double x)
{
    playback_.pause();
    playback_.seekVideo(VideoTimelinePlan::scrubTime(x, width(), length()));
}

void VideoScenesStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        scrubTo(event->position().x());
}

void VideoScenesStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        scrubTo(event->position().x());
}

void VideoScenesStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const VideoTimelinePlan layout = VideoTimelinePlan::of(concerns_.openProject.scenes(), length(), playback_.videoTime(), width());
    if (const std::optional<std::string> sceneId = layout.blockAt(event->position()))
        concerns_.navigation.editSceneAtVideoTime(*sceneId);
}

QString VideoScenesStrip::toolTipAt(QPointF point) const
{
    const VideoTimelinePlan layout = VideoTimelinePlan::of(concerns_.openProject.scenes(), length(), playback_.videoTime(), width());
    const std::optional<std::string> sceneId = layout.blockAt(point);
    if (!sceneId)
        return {};
    return QStringLiteral("Double-click to edit ") + QString::fromStdString(concerns_.openProject.sceneName(*sceneId));
}

bool VideoScenesStrip::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), plainToolTip(tip), this);
    }
    return true;
}

} // namespace zoetra
