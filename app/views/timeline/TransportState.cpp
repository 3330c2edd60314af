#include "app/views/timeline/TransportState.hpp"

#include "app/model/BeatSnap.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace zoetra {
namespace {

/// `value` in decimal digits, at least `width` of them (leading zeros).
std::string padded(long long value, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    return std::string(static_cast<size_t>(std::max(width - length, 0)), '0').append(digits, end);
}

/// The position of the playhead in scene mode: "Bar 2 · Beat 1".
std::optional<TransportState::Position> barAndBeat(const TransportState::Concerns& concerns)
{
    const std::optional<LayerEdits::BarBeat> beat = concerns.layerEdits.currentBeat();
    if (!beat)
        return std::nullopt;
    return TransportState::Position{"metronome", "Bar " + std::to_string(beat->bar) + " \u00B7 Beat " +
                                                     std::to_string(beat->beat)};
}

/// The scene under the video time in whole-video mode, by name.
std::optional<TransportState::Position> sceneUnderVideoTime(const TransportState::Concerns& concerns)
{
    const ResolvedScene* scene = concerns.playback.sceneAtVideoTime();
    if (!scene)
        return std::nullopt;
    return TransportState::Position{"film", concerns.openProject.sceneName(scene->sceneId)};
}

} // namespace

TransportState TransportState::of(const Concerns& concerns)
{
    const bool wholeVideo = concerns.windowState.previewMode() == PreviewMode::video;
    const ResolvedScene* scene = concerns.selection.scene();
    TransportState state;
    state.playing = concerns.playback.isPlaying();
    state.canPlay = scene != nullptr;
    if (wholeVideo) {
        state.current = timecode(concerns.playback.videoTime());
        state.total = "/ " + timecode(concerns.openProject.video() ? concerns.openProject.video()->duration : 0);
        state.position = sceneUnderVideoTime(concerns);
    } else {
        state.current = timecode(concerns.playback.playhead());
        state.total = "/ " + timecode(scene ? scene->duration : 0);
        state.position = barAndBeat(concerns);
    }
    state.showsSnap = !wholeVideo;
    state.snapOn = concerns.beatSnap.isOn();
    return state;
}

std::string TransportState::timecode(double seconds)
{
    // The largest time whose whole minutes still fit the minutes' integer.
    constexpr double largest = static_cast<double>(INT_MAX) * 60;
    if (!(seconds >= 0) || !(seconds < largest))
        seconds = 0;
    const long long hundredths = std::llround(seconds * 100);
    const long long minutes = hundredths / 6000;
    const long long rest = hundredths % 6000;
    return padded(minutes, 2) + ":" + padded(rest / 100, 2) + "." + padded(rest % 100, 2);
}

} // namespace zoetra
