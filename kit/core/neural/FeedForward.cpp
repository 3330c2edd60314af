#include "kit/core/neural/FeedForward.hpp"

#include "kit/core/neural/Activations.hpp"

namespace zoetra::neural {

FeedForward::FeedForward(RmsNorm norm, Linear expand, Linear contract)
    : norm_(std::move(norm)), expand_(std::move(expand)), contract_(std::move(contract))
{
}

FeedForward FeedForward::load(const TensorSource& source, const std::string& prefix, Eigen::Index features,
                              Eigen::Index inner)
{
    return FeedForward(RmsNorm::load(source, prefix + ".net.0", features),
                       Linear::load(source, prefix + ".net.1", features, inner, true),
                       Linear::load(source, prefix + ".net.4", inner, features, true));
}

Matrix FeedForward::forward(const Matrix& input) const
{
    Matrix hidden = expand_.forward(norm_.forward(input));
    applyGelu(hidden);
    return contract_.forward(hidden);
}

} // namespace zoetra::neural
