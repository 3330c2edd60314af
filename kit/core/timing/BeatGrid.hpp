#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

class JSONValue;

/// The beats of the video, in seconds of video time, ascending. Not a file of its
/// own: project loading builds it from the music analysis or from the timeline's
/// tempo. A grid without beats means the project has no beat grid.
struct BeatGrid {
    std::vector<double> beats;
    std::vector<double> downbeats; ///< the first beat of each bar

    /// The most beats `fixed` builds; a tempo that would need more is cut there.
    static constexpr long long maxBeats = 100'000;

    /// The grid of a constant tempo: beats at offset + k·(60/bpm) for
    /// k = 0 … ceil((duration − offset)·bpm/60), so the last beat falls at or after
    /// `duration`; every `beatsPerBar`-th beat, starting with the first, is a downbeat.
    /// Values a hand-edited timeline may hold never fail: a bpm or offset that is
    /// not finite, a bpm that is not positive, or an offset after `duration` give an
    /// empty grid; a `beatsPerBar` below 1 gives beats without downbeats; at most
    /// `maxBeats` beats are built.
    static BeatGrid fixed(double bpm, double offset, long long beatsPerBar, double duration);

    /// Reads {"beats": [...], "downbeats": [...]} strictly; throws `DocumentError`.
    static BeatGrid fromJSON(const JSONValue& value, const std::string& path = {});
    JSONValue toJSON() const;

    friend bool operator==(const BeatGrid&, const BeatGrid&) = default;
};

/// How near a beat a time must lie to count as on it.
constexpr double onBeatSeconds = 0.06;

/// The index of the beat in `beats` nearest to `t` (the first of equally near
/// ones) when it lies less than `onBeatSeconds` away; none otherwise. Snapping
/// and the beat shown for a time both follow this one rule.
std::optional<std::size_t> beatNear(const std::vector<double>& beats, double t);

} // namespace zoetra
