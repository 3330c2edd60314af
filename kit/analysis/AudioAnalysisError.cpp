/*
 * Builds the errors of music import, pairing a kind that code can test with a finished sentence
 * for the user and keeping the bare detail beside it.
 */
#include "kit/analysis/AudioAnalysisError.hpp"

namespace zoetra {
namespace {

std::string unreadableText(const std::string& detail)
{
    return "Couldn't read the audio: " + detail;
}

} // namespace

AudioAnalysisError::AudioAnalysisError(Kind kind, std::string detail, std::string description)
    : Error(std::move(description)), kind_(kind), detail_(std::move(detail))
{
}

AudioAnalysisError AudioAnalysisError::unreadable(const std::string& detail)
{
    return AudioAnalysisError(Kind::unreadable, detail, unreadableText(detail));
}

// Shares its kind with `unreadable`, so only the description tells the two apart. `detail()` holds
// the caller's text without the advice on formats.
AudioAnalysisError AudioAnalysisError::notAudio(const std::string& detail)
{
    // The types the music chooser offers.
    return AudioAnalysisError(Kind::unreadable, detail,
                              unreadableText(detail) +
                                  ". It isn't a sound file Reelcraft can read: choose an MP3, M4A, AAC, WAV, AIFF, "
                                  "CAF or FLAC file.");
}

AudioAnalysisError AudioAnalysisError::tooShort()
{
    return AudioAnalysisError(Kind::tooShort, {}, "The audio is too short to find a beat");
}

} // namespace zoetra
