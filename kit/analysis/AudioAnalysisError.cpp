#include "kit/analysis/AudioAnalysisError.hpp"

namespace zoetra {

AudioAnalysisError::AudioAnalysisError(Kind kind, std::string detail, std::string description)
    : Error(std::move(description)), kind_(kind), detail_(std::move(detail))
{
}

AudioAnalysisError AudioAnalysisError::unreadable(const std::string& detail)
{
    return AudioAnalysisError(Kind::unreadable, detail, "Couldn't read the audio: " + detail);
}

AudioAnalysisError AudioAnalysisError::tooShort()
{
    return AudioAnalysisError(Kind::tooShort, {}, "The audio is too short to find a beat");
}

} // namespace zoetra
