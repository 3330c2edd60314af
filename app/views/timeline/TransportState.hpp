#pragma once

#include <optional>
#include <string>

namespace zoetra {

class BeatSnap;
class LayerEdits;
class Playback;
class OpenProject;
class Selection;
class WindowState;

/// What the transport bar shows, read from the model: the play button, the
/// time against the total, where the playhead stands, and the snap switch.
/// In whole-video mode the times are the video's and the position is the scene
/// under the video time; otherwise they are the selected scene's and the
/// position is the playhead's bar and beat.
struct TransportState {
    /// A symbol and a text beside the readout.
    struct Position {
        std::string symbol;
        std::string text;
        friend bool operator==(const Position&, const Position&) = default;
    };

    /// The model's concerns the state is read from (the transport bar acts
    /// through the playback and the snap switch).
    struct Concerns {
        const OpenProject& openProject;
        const Selection& selection;
        WindowState& windowState;
        Playback& playback;
        LayerEdits& layerEdits;
        BeatSnap& beatSnap;
    };

    static TransportState of(const Concerns& concerns);
    /// "mm:ss.hh" with at least two digits of minutes (100:00.00 after 100
    /// minutes). The seconds are rounded to hundredths before the minutes are
    /// taken, so 59.999 reads 01:00.00; negative, non-finite and too large
    /// values read 00:00.00.
    static std::string timecode(double seconds);

    bool playing = false;
    /// Only with a selected scene, in either mode.
    bool canPlay = false;
    std::string current;
    /// "/ " and the total's timecode.
    std::string total;
    std::optional<Position> position;
    /// The snap switch belongs to the scene mode only.
    bool showsSnap = false;
    bool snapOn = false;

    friend bool operator==(const TransportState&, const TransportState&) = default;
};

} // namespace zoetra
