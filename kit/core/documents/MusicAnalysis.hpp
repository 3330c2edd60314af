#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zoetra {

class JSONValue;

/// The result of one beat analysis of one piece of music. Every time is in
/// seconds from the first decoded sample (music time); the project's offset is
/// not applied here.
struct MusicAnalysis {
    /// One labelled section of the music.
    struct Phrase {
        double start = 0;
        double end = 0;
        /// "intro", "verse", "build", "drop", "breakdown" or "outro".
        std::string label;
        /// Loudness relative to the rest of the piece, 0 to 1 (1 when the piece has no spread).
        double energy = 0;

        /// Reads {"start", "end", "label", "energy"}, all required; other members are
        /// ignored. Throws `DocumentError` naming `path` and the failing member.
        static Phrase fromJSON(const JSONValue& value, const std::string& path = {});
        JSONValue toJSON() const;

        bool operator==(const Phrase&) const = default;
    };

    /// Tempo in beats per minute.
    double bpm = 0;
    /// Beat times, ascending.
    std::vector<double> beats;
    /// The beats that start a bar, ascending; each is one of `beats`.
    std::vector<double> downbeats;
    /// Consecutive sections: the first starts at 0, the last ends at `duration`.
    std::vector<Phrase> phrases;
    /// Length of the decoded samples: sample count divided by the sample rate.
    double duration = 0;

    /// Reads {"bpm", "beats", "downbeats", "phrases", "duration"}, all required;
    /// other members are ignored. Throws `DocumentError` on a missing member or
    /// one of the wrong kind.
    static MusicAnalysis fromJSON(const JSONValue& value, const std::string& path = {});
    JSONValue toJSON() const;

    bool operator==(const MusicAnalysis&) const = default;
};

} // namespace zoetra

template <>
struct std::hash<zoetra::MusicAnalysis::Phrase> {
    std::size_t operator()(const zoetra::MusicAnalysis::Phrase& phrase) const noexcept;
};

template <>
struct std::hash<zoetra::MusicAnalysis> {
    std::size_t operator()(const zoetra::MusicAnalysis& analysis) const noexcept;
};
