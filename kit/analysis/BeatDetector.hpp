#pragma once

#include "kit/core/documents/MusicAnalysis.hpp"

#include <memory>
#include <span>

namespace zoetra {

/// Finds tempo, beats, downbeats and phrases in mono samples.
///
/// Implementations are small immutable objects that carry their configuration
/// (beats per bar, a loaded model); they hold no state that changes, so one
/// detector may analyse on several threads at once. Callers that accept "no
/// detector, use the default" take a `std::shared_ptr<const BeatDetector>` that
/// may be null.
class BeatDetector {
public:
    virtual ~BeatDetector() = default;

    /// Analyses `samples` (mono, nominally -1 to 1) taken at `sampleRate` Hz.
    /// Throws `AudioAnalysisError::tooShort()` for audio of 3 seconds or less and
    /// when fewer than two bars of beats are found; a detector built on a model may
    /// also throw its runtime's own `Error`.
    virtual MusicAnalysis analyze(std::span<const float> samples, double sampleRate) const = 0;
};

} // namespace zoetra
