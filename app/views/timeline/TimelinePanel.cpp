#include "app/views/timeline/TimelinePanel.hpp"

#include "app/model/BeatSnap.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/Divider.hpp"
#include "app/views/timeline/LayerStackView.hpp"
#include "app/views/timeline/AddLayerMenu.hpp"
#include "app/views/timeline/EmptyLayers.hpp"
#include "app/views/timeline/LayerRow.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/LayerTimeline.hpp"
#include "app/views/timeline/PanelHeight.hpp"
#include "app/views/timeline/PlayheadLine.hpp"
#include "app/views/timeline/ResizeHandle.hpp"
#include "app/views/timeline/RulerView.hpp"
#include "app/views/timeline/TransportBar.hpp"
#include "app/views/timeline/VideoTimeline.hpp"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zoetra {
namespace {

// The few of the panel's concerns each view in it draws from.

TransportState::Concerns transportConcerns(const TimelinePanel::Concerns& concerns)
{
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .windowState = concerns.windowState,
            .playback = concerns.playback,
            .layerEdits = concerns.layerEdits,
            .beatSnap = concerns.beatSnap};
}

LayerTimeline::Concerns layerTimelineConcerns(const TimelinePanel::Concerns& concerns)
{
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .playback = concerns.playback,
            .navigation = concerns.navigation,
            .music = concerns.music};
}

VideoTimeline::Concerns videoTimelineConcerns(const TimelinePanel::Concerns& concerns)
{
    return {.openProject = concerns.openProject,
            .selection = concerns.selection,
            .playback = concerns.playback,
            .navigation = concerns.navigation,
            .music = concerns.music,
            .builds = concerns.builds};
}

LayerRow::Concerns layerRowConcerns(const TimelinePanel::Concerns& concerns)
{
    return {.selection = concerns.selection,
            .navigation = concerns.navigation,
            .layerEdits = concerns.layerEdits,
            .beatSnap = concerns.beatSnap,
            .conversation = concerns.conversation};
}

} // namespace

TimelinePanel::TimelinePanel(const Concerns& concerns, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), concerns_(concerns), settings_(settings), playback_(concerns.playback),
      height_(panelHeight::stored(settings)),
      handle_(new ResizeHandle([this] { return height_; })), transport_(new TransportBar(transportConcerns(concerns))),
      body_(new QStackedWidget), layerTimeline_(new LayerTimeline(layerTimelineConcerns(concerns))), videoTimelinePlace_(new QWidget)
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, semantic::windowBackground());
    setPalette(background);

    body_->addWidget(layerTimeline_);
    body_->addWidget(videoTimelinePlace_);
    auto* videoPlace = new QVBoxLayout(videoTimelinePlace_);
    videoPlace->setContentsMargins(0, 0, 0, 0);
    videoPlace->addWidget(new VideoTimeline(videoTimelineConcerns(concerns)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle_);
    column->addWidget(transport_);
    column->addWidget(new Divider);
    column->addWidget(body_, 1);
    setFixedHeight(static_cast<int>(std::lround(height_)));
    fillPlace(layerTimeline_->addMenuPlace(),
              new AddLayerMenu(concerns.openProject, concerns.selection, concerns.layerEdits));
    fillPlace(layerTimeline_->stack().emptyStatePlace(), new EmptyLayers);

    connect(handle_, &ResizeHandle::heightDragged, this, &TimelinePanel::setPanelHeight);
    connect(&layerTimeline_->ruler(), &RulerView::scrubbed, this, &TimelinePanel::scrub);
    connect(&playback_, &Playback::playheadChanged, this, &TimelinePanel::followPlayhead);
    connect(&concerns.windowState, &WindowState::previewModeChanged, this, &TimelinePanel::showPreviewMode);
    connect(&concerns.openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (!change.project())
            return;
        followScene();
        transport_->refresh();
    });
    connect(&concerns.music, &ProjectMusic::waveformChanged, this, &TimelinePanel::followScene);
    connect(&concerns.selection, &Selection::sceneIdChanged, this, &TimelinePanel::followScene);
    for (auto changed : {&Playback::videoTimeChanged, &Playback::isPlayingChanged})
        connect(&playback_, changed, transport_, &TransportBar::refresh);
    connect(&concerns.beatSnap, &BeatSnap::isOnChanged, transport_, &TransportBar::refresh);
    showPreviewMode();
    fillLayerRows();
}

void TimelinePanel::setSnapGuide(std::optional<SnapGuide> guide)
{
    snapGuide_ = std::move(guide);
    layerTimeline_->stack().playheadLine().setGuide(snapGuide_);
}

void TimelinePanel::setPanelHeight(double height)
{
    height_ = height;
    panelHeight::store(settings_, height);
    setFixedHeight(static_cast<int>(std::lround(height)));
}

void TimelinePanel::scrub(double t)
{
    playback_.pause();
    if (concerns_.selection.scene())
        playback_.seekScene(t);
}

void TimelinePanel::showPreviewMode()
{
    body_->setCurrentWidget(concerns_.windowState.previewMode() == PreviewMode::video ? videoTimelinePlace_
                                                                         : static_cast<QWidget*>(layerTimeline_));
    transport_->refresh();
}

void TimelinePanel::followScene()
{
    layerTimeline_->refresh();
    fillLayerRows();
    transport_->refresh();
}

void TimelinePanel::followPlayhead()
{
    layerTimeline_->followPlayhead();
    transport_->refresh();
}

void TimelinePanel::fillPlace(QWidget& place, QWidget* content)
{
    auto* layout = new QHBoxLayout(&place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void TimelinePanel::fillLayerRows()
{
    const ResolvedScene* scene = concerns_.selection.scene();
    if (!scene)
        return;
    for (LayerRowPlace* place : layerTimeline_->stack().rowPlaces()) {
        // A section's row shows the layer of its own list: a scene may hold a
        // layer of its own with the id of a whole-video layer.
        const ResolvedScene::Layer* layer = place->layer().in(*scene);
        if (!layer)
            continue;
        // The place is kept per layer id across reloads, and so is its row: a
        // bar being dragged keeps the mouse while each step reloads the project.
        auto* row = place->findChild<LayerRow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!row) {
            row = new LayerRow(layerRowConcerns(concerns_), [this](std::optional<SnapGuide> guide) { setSnapGuide(std::move(guide)); });
            fillPlace(*place, row);
        }
        row->showLayer(*layer, place->stackIndex(), scene->duration);
    }
}

} // namespace zoetra
