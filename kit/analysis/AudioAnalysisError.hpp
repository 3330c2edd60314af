#pragma once

#include "kit/core/Error.hpp"

#include <string>

namespace zoetra {

/// The two failures of decoding and analysing music. `description()` is the text
/// the user sees when an import fails.
class AudioAnalysisError : public Error {
public:
    enum class Kind { unreadable, tooShort };

    /// "Couldn't read the audio: <detail>".
    static AudioAnalysisError unreadable(const std::string& detail);
    /// `unreadable` for a file that holds no audio that can be read, with the
    /// formats that can: "Couldn't read the audio: <detail>. It isn't a sound
    /// file Reelcraft can read: choose an MP3, M4A, AAC, WAV, AIFF, CAF or FLAC file."
    static AudioAnalysisError notAudio(const std::string& detail);
    /// "The audio is too short to find a beat".
    static AudioAnalysisError tooShort();

    Kind kind() const noexcept { return kind_; }
    /// The detail of `unreadable`; empty for `tooShort`.
    const std::string& detail() const noexcept { return detail_; }

private:
    AudioAnalysisError(Kind kind, std::string detail, std::string description);

    Kind kind_;
    std::string detail_;
};

} // namespace zoetra
