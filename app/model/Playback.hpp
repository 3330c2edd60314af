#pragma once

#include "app/model/ViewSelection.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/media/AudioOutput.hpp"
#include "kit/media/MusicPlayer.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace zoetra {

/// The preview's transport: plays the selected scene, or the whole video,
/// in real time and looping, with the project's music kept in step. It keeps
/// two clocks in seconds: the playhead within the selected scene and the time
/// on the whole video; both stay where they are when playback pauses.
///
/// It owns none of what it plays: every tick asks its `Sources` again, so a
/// timing reload or a newly selected scene takes effect at once. Confined to
/// the main thread; a write that stores an equal value emits nothing.
class Playback : public QObject {
    Q_OBJECT

public:
    /// What playback reads of the open project, asked whenever it is needed.
    struct Sources {
        /// The scene the scene preview shows; null without one.
        std::function<const ResolvedScene*()> selectedScene;
        /// The whole video; null without a project.
        std::function<const ResolvedVideo*()> video;
        /// Whether the preview shows the selected scene or the whole video.
        std::function<PreviewMode()> previewMode;
        /// The music time at video time 0: the music analysis's offset, or 0.
        std::function<double()> musicOffset;
    };

    /// `timers` is the clock and the delays of the playback loop;
    /// `audioOutput` gives the music player its outputs.
    Playback(std::shared_ptr<TimerSource> timers, AudioOutputFactory audioOutput, Sources sources,
             QObject* parent = nullptr);

    /// The time within the selected scene.
    double playhead() const { return playhead_; }
    /// The time on the whole video.
    double videoTime() const { return videoTime_; }
    /// True from `play` until `pause`, also after a loop ended because its
    /// scene or video went away.
    bool isPlaying() const { return isPlaying_; }
    /// The project's music and its player.
    const MusicPlayer& musicPlayer() const { return musicPlayer_; }

    /// Plays the selected scene, or the whole video in whole-video mode, from
    /// the clock's position (from 0 when it stands on the last frame), looping,
    /// with the music kept in step. A loop already running is replaced.
    /// Nothing without a scene or video of some length.
    void play();
    /// Stops playback and the music; the playhead and the video time stay.
    void pause();
    /// Moves the playhead, limited to 0 … the selected scene's duration (only
    /// to 0 and above without a scene). A running scene loop goes on from there.
    void seekScene(double seconds);
    /// Moves the video time, limited to the video; nothing without a video. A
    /// running video loop goes on from there.
    void seekVideo(double seconds);
    /// After the timing changed: the playhead back inside the selected scene
    /// and the video time inside the video.
    void keepInsideTiming();
    /// Makes `file` the music that plays along (none: silence), as `MusicPlayer::load`.
    void loadMusic(const std::optional<std::filesystem::path>& file);
    /// The scene under the video time (the incoming one during a transition); null when none.
    const ResolvedScene* sceneAtVideoTime() const;

signals:
    void playheadChanged();
    void videoTimeChanged();
    void isPlayingChanged();

private:
    void setPlayhead(double value);
    void setVideoTime(double value);
    void setIsPlaying(bool value);

    void playVideo();
    GuardedTask<> playbackLoop(PreviewMode mode, TaskGuard play);
    /// Starts, seeks or holds the music player so that it plays at `musicTime`.
    void keepMusicInStep(double musicTime);

    std::shared_ptr<TimerSource> timers_;
    Sources sources_;
    MusicPlayer musicPlayer_;
    double playhead_ = 0;
    double videoTime_ = 0;
    bool isPlaying_ = false;
    /// The running playback loop; pausing cancels it, playing replaces it.
    TaskSlot playTask_;
};

} // namespace zoetra
