/*
 * Applies a weight matrix and an optional bias to rows of input, with `forward` allocating the
 * result and `forwardInto` doing the work in ranges of rows.
 */
#include "kit/analysis/neural/Linear.hpp"

#include "kit/analysis/neural/Kernels.hpp"

#include <cassert>

namespace zoetra::neural {

Linear::Linear(Matrix weight, std::optional<Vector> bias) : weight_(std::move(weight)), bias_(std::move(bias))
{
    assert(!bias_ || bias_->size() == weight_.rows());
}

Linear Linear::load(const TensorSource& source, const std::string& prefix, Eigen::Index inputs,
                    Eigen::Index outputs, bool withBias)
{
    // Rows are outputs, so `inputs()` and `outputs()` can be read off the stored matrix and need
    // no fields of their own.
    Matrix weight = takeMatrix(source, prefix + ".weight", outputs, inputs);
    std::optional<Vector> bias;
    if (withBias)
        bias = takeVector(source, prefix + ".bias", outputs);
    return Linear(std::move(weight), std::move(bias));
}

Matrix Linear::forward(Eigen::Ref<const Matrix> input, const Workers& workers) const
{
    // The new matrix is uninitialised, which is fine because `forwardInto` overwrites rather than
    // adds.
    Matrix output(input.rows(), outputs());
    forwardInto(input, output, workers);
    return output;
}

void Linear::forwardInto(Eigen::Ref<const Matrix> input, Eigen::Ref<Matrix> output, const Workers& workers) const
{
    assert(input.cols() == inputs() && output.cols() == outputs() && input.rows() == output.rows());
    // Each range writes only its own output rows, so ranges can run at once. A null bias pointer
    // stands for no bias.
    workers.forRanges(input.rows(), 64, [&](Eigen::Index first, Eigen::Index count) {
        kernels().multiplyTransposed(constBlock(input.middleRows(first, count)), constBlock(weight_),
                                     bias_ ? bias_->data() : nullptr, mutableBlock(output.middleRows(first, count)),
                                     false);
    });
}

} // namespace zoetra::neural
