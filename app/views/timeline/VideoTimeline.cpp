#include "app/views/timeline/VideoTimeline.hpp"

#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/Divider.hpp"
#include "app/views/timeline/MusicLane.hpp"
#include "app/views/timeline/TimelinePlan.hpp"
#include "app/views/timeline/VideoRuler.hpp"
#include "app/views/timeline/VideoScenesStrip.hpp"
#include "app/views/timeline/VideoTimelinePlan.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// A row of the name column, 232 wide and 14 in from the left, then `track` with the trailing inset.
QWidget* videoTimelineRow(QWidget* nameColumn, QWidget* track, int height)
{
    nameColumn->setFixedWidth(static_cast<int>(timelinePlan::nameColumnWidth));
    auto* row = new QWidget;
    row->setFixedHeight(height);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, static_cast<int>(timelinePlan::trailingInset), 0);
    items->setSpacing(0);
    items->addWidget(nameColumn);
    items->addWidget(track, 1);
    return row;
}

/// The music lane's window: the whole video.
std::pair<double, double> wholeVideoWindow(const VideoTimeline::Concerns& concerns)
{
    return {0.0, VideoTimelinePlan::length(concerns.openProject.video())};
}

} // namespace

VideoTimeline::VideoTimeline(const Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), ruler_(new VideoRuler(concerns.openProject, concerns.playback)),
      strip_(new VideoScenesStrip({.openProject = concerns.openProject, .playback = concerns.playback, .navigation = concerns.navigation, .builds = concerns.builds})),
      musicLane_(new MusicLane(concerns.music, concerns.openProject, concerns.selection, true,
                               [this] { return wholeVideoWindow(concerns_); })),
      musicDivider_(new Divider(0.6)),
      caption_(plainLabel(brand::systemFont(12, QFont::Medium), semantic::primaryText()))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeaderRow());
    stack->addWidget(new Divider(0.6));
    stack->addWidget(musicLane_);
    stack->addWidget(musicDivider_);
    stack->addWidget(makeStripRow());
    stack->addStretch(1);

    connect(&concerns_.music, &ProjectMusic::waveformChanged, this, &VideoTimeline::refresh);
    connect(&concerns_.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
    });
    refresh();
}

QWidget* VideoTimeline::makeHeaderRow()
{
    auto* name = new QWidget;
    auto* items = new QHBoxLayout(name);
    items->setContentsMargins(14, 0, 0, 0);
    items->addWidget(plainLabel(brand::systemFont(11, QFont::DemiBold), semantic::secondaryText(),
                                QStringLiteral("Scenes")));
    items->addStretch(1);
    return videoTimelineRow(name, ruler_, static_cast<int>(timelinePlan::headerRowHeight));
}

QWidget* VideoTimeline::makeStripRow()
{
    auto* name = new QWidget;
    auto* lines = new QVBoxLayout(name);
    lines->setContentsMargins(14, 0, 0, 0);
    lines->setSpacing(3);
    lines->addStretch(1);
    lines->addWidget(caption_);
    lines->addWidget(plainLabel(brand::systemFont(11), semantic::tertiaryText(),
                                QStringLiteral("Double-click a scene to edit it.")));
    lines->addStretch(1);
    return videoTimelineRow(name, strip_, static_cast<int>(VideoTimelinePlan::stripHeight));
}

void VideoTimeline::refresh()
{
    const bool music = concerns_.music.waveform().has_value();
    musicLane_->setVisible(music);
    musicDivider_->setVisible(music);
    const double length = VideoTimelinePlan::length(concerns_.openProject.video());
    caption_->setText(VideoTimelinePlan::caption(concerns_.openProject.scenes().size(), length));
}

} // namespace zoetra
