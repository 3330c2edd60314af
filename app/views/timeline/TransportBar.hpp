#pragma once

#include "app/views/timeline/TransportState.hpp"

#include <QWidget>

#include <optional>

class QToolButton;

namespace zoetra {

class Playback;
class PlayPauseButton;
class SymbolLabel;
class TimeReadout;

/// The row at the top of the timeline panel: play/pause, the time against the
/// total, where the playhead stands, and (showing one scene) the "Snap to beat"
/// switch. It keeps nothing of its own: `refresh` shows the model's state
/// again, changing only the parts whose content changed, and every action is
/// a model call.
class TransportBar : public QWidget {
    Q_OBJECT
public:
    explicit TransportBar(const TransportState::Concerns& concerns, QWidget* parent = nullptr);

    void refresh();

    PlayPauseButton& playButton() { return *playButton_; }
    TimeReadout& readout() { return *readout_; }
    /// "Bar 2 · Beat 1" in the scene; the scene under the video time in the whole video.
    SymbolLabel& barAndBeat() { return *barAndBeat_; }
    SymbolLabel& sceneUnderVideoTime() { return *sceneUnderVideoTime_; }
    QToolButton& snapSwitch() { return *snapSwitch_; }

private:
    void togglePlayback();

    TransportState::Concerns concerns_;
    Playback& playback_;
    PlayPauseButton* playButton_;
    TimeReadout* readout_;
    SymbolLabel* barAndBeat_;
    SymbolLabel* sceneUnderVideoTime_;
    QToolButton* snapSwitch_;
    std::optional<TransportState> shown_;
};

} // namespace zoetra
