/*
 * Builds the layer timeline around one scene: a fixed top part with the header row and the music
 * lane, and below it the scrolling stack of rows. refresh reads the selected scene once, derives
 * its sections and gives the same result to the count, the music lane's place and the stack.
 * followPlayhead is the lighter path, which leaves the sections as they are. The parts are made in
 * the initializer list, since makeHeaderRow and makeRowsScrollBar already use them.
 */
#include "app/views/timeline/LayerTimeline.hpp"

#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/Divider.hpp"
#include "app/views/timeline/LayerSections.hpp"
#include "app/views/timeline/LayerStackView.hpp"
#include "app/views/timeline/MusicLane.hpp"
#include "app/views/timeline/PlayheadLine.hpp"
#include "app/views/timeline/RulerView.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace zoetra {
namespace {

/// The music lane's height in the layer timeline (no phrase bands).
constexpr int musicLaneHeight = 34;

/// The selected scene's stretch of the video, which its music lane shows.
std::pair<double, double> selectedSceneWindow(const LayerTimeline::Concerns& concerns)
{
    // A scene that starts at 12 s and lasts 5 s gives 12 to 17; without a scene the window is
    // empty, 0 to 0.
    const ResolvedScene* scene = concerns.selection.scene();
    return scene ? std::pair(scene->start, scene->start + scene->duration) : std::pair(0.0, 0.0);
}

} // namespace

LayerTimeline::LayerTimeline(const Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns),
      layerCount_(plainLabel(brand::systemFont(10, QFont::DemiBold), semantic::tertiaryText(), QStringLiteral("0"))),
      addMenuPlace_(new QWidget), ruler_(new RulerView(concerns.selection, concerns.playback)), topLanes_(new QWidget),
      musicLanePlace_(new QWidget),
      musicLaneDivider_(new Divider(0.6)), scrollArea_(new QScrollArea), stack_(new LayerStackView({.openProject = concerns.openProject, .selection = concerns.selection, .playback = concerns.playback, .navigation = concerns.navigation}))
{
    auto* top = new QVBoxLayout(topLanes_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(makeHeaderRow());
    top->addWidget(new Divider(0.6));
    musicLanePlace_->setFixedHeight(musicLaneHeight);
    auto* musicPlace = new QVBoxLayout(musicLanePlace_);
    musicPlace->setContentsMargins(0, 0, 0, 0);
    // The lane gets a function rather than a fixed window, so each paint asks for the scene
    // selected at that moment.
    musicPlace->addWidget(new MusicLane(concerns.music, concerns.openProject, concerns.selection, false,
                                        [this] { return selectedSceneWindow(concerns_); }));
    top->addWidget(musicLanePlace_);
    top->addWidget(musicLaneDivider_);

    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setAccessibleName(QStringLiteral("Layers"));
    // The rows are the stops; the list scrolls to the one the keyboard is on.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    // Both built-in bars stay out of sight, yet the vertical one still holds the range and
    // position that the separate bar mirrors.
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the stack as wide as the viewport, and at least as tall, with spare height going to
    // the stretch under its sections.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(stack_);
    scrollArea_->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns background filling on for the widget it takes.
    stack_->setAutoFillBackground(false);

    // The rows' scroll bar stands beside the rows, outside the column that the
    // header shares with them, so both are always equally wide.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(topLanes_, 0, 0);
    grid->addWidget(scrollArea_, 1, 0);
    grid->addWidget(makeRowsScrollBar(), 1, 1);
    grid->setRowStretch(1, 1);
    refresh();
}

QWidget* LayerTimeline::makeHeaderRow()
{
    auto* nameColumn = new QWidget;
    // The column gives up the ruler's leading bleed, so the ruler beside it starts that much
    // earlier. The right margin below shrinks by the same amount, so the items still end 10 short
    // of the full name column's width.
    nameColumn->setFixedWidth(static_cast<int>(timelinePlan::nameColumnWidth) - RulerView::leadingBleed);
    auto* items = new QHBoxLayout(nameColumn);
    items->setContentsMargins(14, 0, 10 - RulerView::leadingBleed, 0);
    items->setSpacing(6);
    items->addWidget(plainLabel(brand::systemFont(11, QFont::DemiBold), semantic::secondaryText(),
                                QStringLiteral("Layers")));
    items->addWidget(layerCount_);
    items->addStretch(1);
    items->addWidget(addMenuPlace_);

    auto* header = new QWidget;
    header->setFixedHeight(static_cast<int>(timelinePlan::headerRowHeight));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(nameColumn);
    // The ruler reaches into the trailing inset itself (see RulerView).
    row->addWidget(ruler_, 1);
    return header;
}

void LayerTimeline::refresh()
{
    const ResolvedScene* scene = concerns_.selection.scene();
    // Having a waveform at all is what counts here; its contents are read by the music lane
    // itself.
    const LayerSections sections = LayerSections::of(scene, concerns_.music.waveform().has_value());
    layerCount_->setText(QString::number(sections.layerCount));
    musicLanePlace_->setVisible(sections.musicLane);
    musicLaneDivider_->setVisible(sections.musicLane);
    stack_->showSections(sections);
    ruler_->update();
}

void LayerTimeline::followPlayhead()
{
    ruler_->followPlayhead();
    stack_->playheadLine().followPlayhead();
}

QScrollBar* LayerTimeline::makeRowsScrollBar()
{
    auto* bar = new QScrollBar(Qt::Vertical);
    // Narrow and without arrows, so the rows keep most of the width.
    looks::setSlim(*bar);
    // Stays hidden until the first range change shows whether there is anything to scroll.
    bar->hide();
    QScrollBar* rows = scrollArea_->verticalScrollBar();
    connect(rows, &QScrollBar::rangeChanged, bar, [bar, rows](int minimum, int maximum) {
        bar->setRange(minimum, maximum);
        bar->setPageStep(rows->pageStep());
        // Rows 600 tall in a viewport of 400 give a range of 0 to 200 and show the bar; rows that
        // fit give 0 to 0 and hide it, which hands its column's width back to the header and rows.
        bar->setVisible(maximum > minimum);
    });
    connect(rows, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    // The two bars drive each other without a loop, because setValue emits valueChanged only when
    // the value really changes.
    connect(bar, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    return bar;
}

} // namespace zoetra
