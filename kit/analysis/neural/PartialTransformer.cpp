#include "kit/analysis/neural/PartialTransformer.hpp"

namespace zoetra::neural {

PartialTransformer::PartialTransformer(Attention frequencyAttention, FeedForward frequencyFeedForward,
                                       Attention timeAttention, FeedForward timeFeedForward)
    : frequencyAttention_(std::move(frequencyAttention)), frequencyFeedForward_(std::move(frequencyFeedForward)),
      timeAttention_(std::move(timeAttention)), timeFeedForward_(std::move(timeFeedForward))
{
}

PartialTransformer PartialTransformer::load(const TensorSource& source, const std::string& prefix,
                                            Eigen::Index channels, Eigen::Index headSize)
{
    const Eigen::Index heads = channels / headSize;
    return PartialTransformer(Attention::load(source, prefix + ".attnF", channels, heads, headSize),
                              FeedForward::load(source, prefix + ".ffF", channels, 4 * channels),
                              Attention::load(source, prefix + ".attnT", channels, heads, headSize),
                              FeedForward::load(source, prefix + ".ffT", channels, 4 * channels));
}

void PartialTransformer::apply(Matrix& grid, Eigen::Index frequencies, Eigen::Index frames,
                               const Workers& workers) const
{
    const SequenceLayout alongFrequency{frames, frequencies, 1, frames};
    grid += frequencyAttention_.forward(grid, alongFrequency, workers);
    grid += frequencyFeedForward_.forward(grid, workers);
    const SequenceLayout alongTime{frequencies, frames, frames, 1};
    grid += timeAttention_.forward(grid, alongTime, workers);
    grid += timeFeedForward_.forward(grid, workers);
}

} // namespace zoetra::neural
