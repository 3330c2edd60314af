#pragma once

#include "kit/core/documents/MusicAnalysis.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

class JSONValue;

/// The typed form of `audio.json`: the stored analysis of the project's music, in
/// music time (seconds from the start of the music file). `offset` is the music
/// time that plays at video time 0; video time = music time − offset.
struct AudioAnalysis {
    /// One section of the music: "start", "end", "label" and "energy", all required.
    using Phrase = MusicAnalysis::Phrase;

    /// The analysis moved into video time.
    struct VideoTime {
        std::vector<double> beats;
        std::vector<double> downbeats;
        std::vector<Phrase> phrases;
        friend bool operator==(const VideoTime&, const VideoTime&) = default;
    };

    std::optional<std::string> track; ///< the analysed audio track's id
    std::optional<std::string> file;  ///< the analysed file, relative to the project
    std::optional<double> bpm;
    std::optional<double> offset;     ///< absent means 0
    std::optional<double> duration;   ///< the music's length in seconds
    std::vector<double> beats;        ///< required; ascending music times
    std::vector<double> downbeats;    ///< required; ascending music times
    std::optional<std::vector<Phrase>> phrases;
    std::optional<std::map<std::string, double>> markers; ///< music times by name

    /// Reads the document strictly; throws `DocumentError` with the failing value's path.
    static AudioAnalysis fromJSON(const JSONValue& value);
    /// Every present member; absent optional members are left out.
    JSONValue toJSON() const;

    /// Beats and downbeats less the offset (none dropped, so some may be negative),
    /// and the phrases shifted likewise, keeping only those that end after video time 0.
    VideoTime inVideoTime() const;

    friend bool operator==(const AudioAnalysis&, const AudioAnalysis&) = default;
};

} // namespace zoetra
