#include "app/model/Playback.hpp"

#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

constexpr TimerSource::Duration playbackTick = 8ms;
/// Music this close to where it should be plays on undisturbed.
constexpr double musicDrift = 0.05;

/// The clock moved on by `elapsed` seconds, looping over `duration`. A target
/// without length (a reload made it empty while it played) holds the clock at 0.
double advanced(double clock, double elapsed, double duration)
{
    if (!(duration > 0))
        return 0;
    const double moved = clock + elapsed;
    return moved >= duration ? std::fmod(moved, duration) : moved;
}

} // namespace

Playback::Playback(std::shared_ptr<TimerSource> timers, AudioOutputFactory audioOutput, Sources sources,
                   QObject* parent)
    : QObject(parent), timers_(std::move(timers)), sources_(std::move(sources)), musicPlayer_(std::move(audioOutput))
{
}

void Playback::setPlayhead(double value)
{
    if (value == playhead_)
        return;
    playhead_ = value;
    emit playheadChanged();
}

void Playback::setVideoTime(double value)
{
    if (value == videoTime_)
        return;
    videoTime_ = value;
    emit videoTimeChanged();
}

void Playback::setIsPlaying(bool value)
{
    if (value == isPlaying_)
        return;
    isPlaying_ = value;
    emit isPlayingChanged();
}

void Playback::play()
{
    if (sources_.previewMode() == PreviewMode::video) {
        playVideo();
        return;
    }
    const ResolvedScene* scene = sources_.selectedScene();
    if (!scene || !(scene->duration > 0))
        return;
    const double lastFrame = scene->fps > 0 ? 1 / scene->fps : 0;
    if (playhead_ >= scene->duration - lastFrame)
        setPlayhead(0);
    setIsPlaying(true);
    detach(playbackLoop(PreviewMode::scene, playTask_.start()).plain());
}

void Playback::playVideo()
{
    const ResolvedVideo* video = sources_.video();
    if (!video || !(video->duration > 0))
        return;
    // A fixed 60th of a second, whatever the frame rate.
    if (videoTime_ >= video->duration - 1.0 / 60)
        setVideoTime(0);
    setIsPlaying(true);
    detach(playbackLoop(PreviewMode::video, playTask_.start()).plain());
}

void Playback::pause()
{
    if (AudioPlayer* player = musicPlayer_.player())
        player->pause();
    playTask_.cancel();
    setIsPlaying(false);
}

void Playback::seekScene(double seconds)
{
    const ResolvedScene* scene = sources_.selectedScene();
    // A time that is not a number (a drag's arithmetic gone wrong) gives the start.
    const double raised = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    setPlayhead(scene ? std::min(raised, scene->duration) : raised);
}

void Playback::seekVideo(double seconds)
{
    if (const ResolvedVideo* video = sources_.video())
        setVideoTime(std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, video->duration));
}

void Playback::keepInsideTiming()
{
    seekVideo(videoTime_);
    if (sources_.selectedScene())
        seekScene(playhead_);
}

void Playback::loadMusic(const std::optional<std::filesystem::path>& file) { musicPlayer_.load(file); }

const ResolvedScene* Playback::sceneAtVideoTime() const
{
    const ResolvedVideo* video = sources_.video();
    if (!video)
        return nullptr;
    const std::vector<const ResolvedScene*> covering = video->scenesAt(videoTime_);
    return covering.empty() ? nullptr : covering.back();
}

// Every tick looks its target up again, so reloads and a newly selected scene
// take effect at once, and adds the time really elapsed on the clock, however
// late the tick ran. A target that is gone ends the loop; `isPlaying` stays
// until the next pause.
GuardedTask<> Playback::playbackLoop(PreviewMode mode, TaskGuard guard)
{
    TimerSource::Duration last = timers_->now();
    while (true) {
        co_await sleep(timers_, playbackTick, guard);
        const TimerSource::Duration now = timers_->now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (mode == PreviewMode::video) {
            const ResolvedVideo* video = sources_.video();
            if (!video)
                co_return;
            setVideoTime(advanced(videoTime_, elapsed, video->duration));
            keepMusicInStep(videoTime_ + sources_.musicOffset());
        } else {
            const ResolvedScene* scene = sources_.selectedScene();
            if (!scene)
                co_return;
            const double start = scene->start;
            setPlayhead(advanced(playhead_, elapsed, scene->duration));
            keepMusicInStep(start + playhead_ + sources_.musicOffset());
        }
    }
}

// Before the music's own start (a negative offset) the player waits at 0,
// sought there once, and starts when the music time reaches 0: seeking it on
// every tick would restart its sound every few milliseconds.
void Playback::keepMusicInStep(double musicTime)
{
    AudioPlayer* player = musicPlayer_.player();
    if (!player)
        return;
    if (musicTime < 0) {
        if (player->isPlaying() || player->currentTime() != 0) {
            player->pause();
            player->setCurrentTime(0);
        }
        return;
    }
    if (player->isPlaying() && std::abs(player->currentTime() - musicTime) < musicDrift)
        return;
    player->setCurrentTime(musicTime);
    if (!player->isPlaying())
        player->play();
}

} // namespace zoetra
