#include "kit/analysis/neural/FeedForward.hpp"

#include "kit/analysis/neural/Activations.hpp"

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

Matrix FeedForward::forward(const Matrix& input, const Workers& workers) const
{
    Matrix output(input.rows(), contract_.outputs());
    workers.forRanges(input.rows(), 64, [&](Eigen::Index first, Eigen::Index count) {
        Matrix hidden = expand_.forward(norm_.forward(input.middleRows(first, count)));
        applyGelu(hidden);
        output.middleRows(first, count) = contract_.forward(hidden);
    });
    return output;
}

} // namespace zoetra::neural
