#include "app/views/timeline/TransportBar.hpp"

#include "app/model/BeatSnap.hpp"
#include "app/model/Playback.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/SymbolLabel.hpp"
#include "app/views/timeline/PlayPauseButton.hpp"
#include "app/views/timeline/TimeReadout.hpp"

#include <QHBoxLayout>
#include <QToolButton>

namespace zoetra {
namespace {

SymbolLabel* makePositionLabel(const char* symbol)
{
    auto* label = new SymbolLabel(QString::fromLatin1(symbol), brand::systemFont(11, QFont::Medium),
                                  semantic::secondaryText());
    label->hide();
    return label;
}

QToolButton* makeSnapSwitch()
{
    auto* button = new QToolButton;
    button->setCheckable(true);
    button->setAutoRaise(true);
    KeyboardStop::onButton(*button);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(QStringLiteral("Snap to beat"));
    button->setIcon(symbols::icon(QStringLiteral("arrow.left.and.line.vertical.and.arrow.right"),
                                  semantic::secondaryText()));
    button->setIconSize(QSize(12, 12));
    button->setFont(brand::systemFont(11, QFont::Medium));
    button->setToolTip(QStringLiteral("Snap layer edges to the beat (hold Alt to invert while dragging)"));
    return button;
}

} // namespace

TransportBar::TransportBar(const TransportState::Concerns& concerns, QWidget* parent)
    : QWidget(parent), concerns_(concerns), playback_(concerns.playback), playButton_(new PlayPauseButton),
      readout_(new TimeReadout), barAndBeat_(makePositionLabel("metronome")),
      sceneUnderVideoTime_(makePositionLabel("film")), snapSwitch_(makeSnapSwitch())
{
    // 46 high, or taller when the interface font makes the time readout taller.
    setMinimumHeight(46);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(14);
    row->addWidget(playButton_);
    row->addWidget(readout_);
    row->addWidget(barAndBeat_, 0, Qt::AlignVCenter);
    row->addWidget(sceneUnderVideoTime_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(snapSwitch_);

    connect(playButton_, &QAbstractButton::clicked, this, &TransportBar::togglePlayback);
    connect(snapSwitch_, &QToolButton::toggled, this, [this](bool on) {
        if (on != concerns_.beatSnap.isOn())
            concerns_.beatSnap.setOn(on);
    });
    refresh();
}

void TransportBar::togglePlayback()
{
    if (playback_.isPlaying())
        playback_.pause();
    else
        playback_.play();
}

void TransportBar::refresh()
{
    const TransportState state = TransportState::of(concerns_);
    if (shown_ == state)
        return;
    playButton_->setPlaying(state.playing);
    playButton_->setEnabled(state.canPlay);
    readout_->setTimes(QString::fromStdString(state.current), QString::fromStdString(state.total));
    SymbolLabel* position = nullptr;
    if (state.position)
        position = state.position->symbol == "film" ? sceneUnderVideoTime_ : barAndBeat_;
    if (position)
        position->setText(QString::fromStdString(state.position->text));
    for (SymbolLabel* label : {barAndBeat_, sceneUnderVideoTime_})
        label->setVisible(label == position);
    snapSwitch_->setVisible(state.showsSnap);
    snapSwitch_->setChecked(state.snapOn);
    shown_ = state;
}

} // namespace zoetra
