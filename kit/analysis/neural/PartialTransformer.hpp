#pragma once

#include "kit/analysis/neural/Attention.hpp"
#include "kit/analysis/neural/FeedForward.hpp"

namespace zoetra::neural {

/// A transformer step over a frequency × time grid (rows f · frames + t): first
/// attention and feed-forward along frequency within each frame, then along
/// time within each frequency, each with its residual.
class PartialTransformer {
public:
    /// Takes "<prefix>.attnF", ".ffF", ".attnT" and ".ffT"; the feed-forward
    /// inner size is four times `channels`.
    static PartialTransformer load(const TensorSource& source, const std::string& prefix, Eigen::Index channels,
                                   Eigen::Index headSize);

    void apply(Matrix& grid, Eigen::Index frequencies, Eigen::Index frames,
               const Workers& workers = sequentialWorkers()) const;

private:
    PartialTransformer(Attention frequencyAttention, FeedForward frequencyFeedForward, Attention timeAttention,
                       FeedForward timeFeedForward);

    Attention frequencyAttention_;
    FeedForward frequencyFeedForward_;
    Attention timeAttention_;
    FeedForward timeFeedForward_;
};

} // namespace zoetra::neural
