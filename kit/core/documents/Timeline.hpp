#pragma once

#include "kit/core/documents/SceneDocument.hpp"
#include "kit/core/documents/TimeSpan.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The typed form of `timeline.json`: the video's format, tempo, scene order,
/// music tracks, whole-video layers and transitions. Read strictly, like
/// `SceneDocument`; program-side edits go through the order-preserving editors.
struct Timeline {
    /// The tempo of the beat grid when the project has no music analysis.
    struct Tempo {
        double bpm = 0;
        double offsetMs = 0;                   ///< video time of the first beat
        std::optional<long long> beatsPerBar;  ///< project loading uses 4 when absent

        static Tempo fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const Tempo&, const Tempo&) = default;
    };

    /// One music track.
    struct AudioTrack {
        std::string id;   ///< "music" for imported music
        std::string file; ///< relative to the project folder
        std::optional<bool> sync;
        std::optional<double> gainDb;

        static AudioTrack fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;
        friend bool operator==(const AudioTrack&, const AudioTrack&) = default;
    };

    /// The transition out of a scene into the next one.
    struct Transition {
        std::string type; ///< free text ("crossfade", …)
        TimeSpan dur;

        static Transition fromJSON(const JSONValue& value, const std::string& path = {});
        /// {"type": …, "dur": …}
        JSONValue toJSON() const;
        friend bool operator==(const Transition&, const Transition&) = default;
    };

    long long version = 1;
    std::string name;
    double fps = 0;
    long long width = 0;
    long long height = 0;
    std::optional<Tempo> tempo;
    std::vector<std::string> scenes;  ///< scene ids in playing order; each names `scenes/<id>/`
    std::vector<AudioTrack> audio;    ///< required, may be empty
    std::optional<std::vector<SceneDocument::Layer>> layers;      ///< over the whole video
    std::optional<std::map<std::string, Transition>> transitions; ///< by the id of the scene it leaves

    /// Reads the document; throws `DocumentError` with the failing value's path.
    static Timeline fromJSON(const JSONValue& value);
    /// Every present member; absent optional members are left out.
    JSONValue toJSON() const;

    friend bool operator==(const Timeline&, const Timeline&) = default;
};

} // namespace zoetra
