#pragma once

#include <vector>

namespace zoetra {

/// Per-frame beat and downbeat scores (logits: above 0 means likely).
struct BeatThisScores {
    std::vector<float> beat;
    std::vector<float> downbeat;
};

/// The network behind the Beat This! detector: log-mel frames in, one beat and
/// one downbeat score per frame out. The detector feeds it chunks of
/// `chunkFrames` frames; a model must allow concurrent `predict` calls.
class BeatThisModel {
public:
    static constexpr int chunkFrames = 1500;
    static constexpr int bands = 128;

    virtual ~BeatThisModel() = default;
    /// `spectrogram` holds frames × `bands` values, frame after frame.
    virtual BeatThisScores predict(const std::vector<float>& spectrogram) const = 0;
};

} // namespace zoetra
