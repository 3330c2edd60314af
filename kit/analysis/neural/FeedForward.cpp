/*
 * Computes a feed-forward update row by row: norm, expansion, GELU, contraction. Since no row
 * depends on another, ranges of rows go to the workers, each writing its own part of the output.
 */
#include "kit/analysis/neural/FeedForward.hpp"

#include "kit/analysis/neural/Kernels.hpp"

namespace zoetra::neural {

FeedForward::FeedForward(RmsNorm norm, Linear expand, Linear contract)
    : norm_(std::move(norm)), expand_(std::move(expand)), contract_(std::move(contract))
{
}

FeedForward FeedForward::load(const TensorSource& source, const std::string& prefix, Eigen::Index features,
                              Eigen::Index inner)
{
    // The contraction returns to `features` columns, which lets the caller add the update to the
    // input.
    return FeedForward(RmsNorm::load(source, prefix + ".net.0", features),
                       Linear::load(source, prefix + ".net.1", features, inner, true),
                       Linear::load(source, prefix + ".net.4", inner, features, true));
}

Matrix FeedForward::forward(const Matrix& input, const Workers& workers) const
{
    Matrix output(input.rows(), contract_.outputs());
    workers.forRanges(input.rows(), 64, [&](Eigen::Index first, Eigen::Index count) {
        // Each thread keeps its temporaries between calls.
        thread_local ScratchMatrix normedStore, hiddenStore;
        // The scratch may still hold values from an earlier call; the norm and the expansion write
        // their results over them.
        auto normed = normedStore.shaped(count, input.cols());
        auto hidden = hiddenStore.shaped(count, expand_.outputs());
        norm_.forwardInto(input.middleRows(first, count), normed);
        expand_.forwardInto(normed, hidden);
        // The scratch view has no gaps between rows, so GELU can treat it as one run of count ×
        // inner values.
        kernels().gelu(hidden.data(), hidden.size());
        contract_.forwardInto(hidden, output.middleRows(first, count));
    });
    return output;
}

} // namespace zoetra::neural
