#include "app/model/AppModel.hpp"

#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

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

void AppModel::selectScene(std::string sceneId)
{
    if (selectedSceneID_ == sceneId)
        return;
    setSelectedSceneID(std::move(sceneId));
    setPlayhead(0);
}

void AppModel::play()
{
    if (previewMode_ == PreviewMode::video) {
        playVideo();
        return;
    }
    const ResolvedScene* scene = selectedScene();
    if (!scene || !(scene->duration > 0))
        return;
    const double lastFrame = scene->fps > 0 ? 1 / scene->fps : 0;
    if (playhead_ >= scene->duration - lastFrame)
        setPlayhead(0);
    setIsPlaying(true);
    detach(playbackLoop(PreviewMode::scene, playTask_.start()).plain());
}

void AppModel::playVideo()
{
    if (!video_ || !(video_->duration > 0))
        return;
    // A fixed 60th of a second, whatever the frame rate.
    if (videoTime_ >= video_->duration - 1.0 / 60)
        setVideoTime(0);
    setIsPlaying(true);
    detach(playbackLoop(PreviewMode::video, playTask_.start()).plain());
}

void AppModel::pause()
{
    if (AudioPlayer* player = musicPlayer_.player())
        player->pause();
    playTask_.cancel();
    setIsPlaying(false);
}

// Every tick looks its target up again, so reloads and a newly selected scene
// take effect at once, and adds the time really elapsed on the clock, however
// late the tick ran. A target that is gone ends the loop; `isPlaying` stays
// until the next pause.
GuardedTask<> AppModel::playbackLoop(PreviewMode mode, TaskGuard guard)
{
    TimerSource::Duration last = services_.timers->now();
    while (true) {
        co_await sleep(services_.timers, playbackTick, guard);
        const TimerSource::Duration now = services_.timers->now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (mode == PreviewMode::video) {
            if (!video_)
                co_return;
            setVideoTime(advanced(videoTime_, elapsed, video_->duration));
            keepMusicInStep(videoTime_ + musicOffset());
        } else {
            const ResolvedScene* scene = selectedScene();
            if (!scene)
                co_return;
            const double start = scene->start;
            setPlayhead(advanced(playhead_, elapsed, scene->duration));
            keepMusicInStep(start + playhead_ + musicOffset());
        }
    }
}

// Before the music's own start (a negative offset) the player waits at 0,
// sought there once, and starts when the music time reaches 0: seeking it on
// every tick would restart its sound every few milliseconds.
void AppModel::keepMusicInStep(double musicTime)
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

double AppModel::musicOffset() const
{
    if (!project_ || !project_->music)
        return 0;
    return project_->music->offset.value_or(0);
}

void AppModel::seekVideo(double seconds)
{
    if (!video_)
        return;
    setVideoTime(std::clamp(seconds, 0.0, video_->duration));
}

const ResolvedScene* AppModel::sceneAtVideoTime() const
{
    if (!video_)
        return nullptr;
    const std::vector<const ResolvedScene*> covering = video_->scenesAt(videoTime_);
    return covering.empty() ? nullptr : covering.back();
}

void AppModel::editSceneAtVideoTime(std::optional<std::string> sceneId)
{
    const ResolvedScene* named = nullptr;
    if (sceneId) {
        const auto found = std::find_if(scenes_.begin(), scenes_.end(),
                                        [&](const ResolvedScene& scene) { return scene.sceneId == *sceneId; });
        named = found == scenes_.end() ? nullptr : &*found;
    }
    const ResolvedScene* scene = named ? named : sceneAtVideoTime();
    if (!scene)
        return;
    // A named scene opens at its start, even when the name was not found.
    const double playhead = sceneId ? 0 : std::clamp(videoTime_ - scene->start, 0.0, scene->duration);
    std::string id = scene->sceneId;
    setPreviewMode(PreviewMode::scene);
    selectScene(std::move(id));
    setPlayhead(playhead);
}

void AppModel::handlePreview(const PreviewEvent& event)
{
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, PreviewEvent::RuntimeError>) {
                auto errors = runtimeErrors_;
                errors[value.scene] = value.message;
                setRuntimeErrors(std::move(errors));
            } else if constexpr (std::is_same_v<Value, PreviewEvent::Select>) {
                select(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::EditText>) {
                beginTextEdit(value.layer);
            } else if constexpr (std::is_same_v<Value, PreviewEvent::SelectionBounds>) {
                if (selectedLayerID() == value.layer)
                    setSelectionRect(value.rect);
            } else {
                setLayerTypes(value.types);
            }
        },
        event.value);
}

} // namespace zoetra
