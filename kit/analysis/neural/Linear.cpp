#include "kit/analysis/neural/Linear.hpp"

#include <cassert>

namespace zoetra::neural {

Linear::Linear(Matrix weight, std::optional<Vector> bias) : weight_(std::move(weight)), bias_(std::move(bias))
{
    assert(!bias_ || bias_->size() == weight_.rows());
}

Linear Linear::load(const TensorSource& source, const std::string& prefix, Eigen::Index inputs,
                    Eigen::Index outputs, bool withBias)
{
    Matrix weight = takeMatrix(source, prefix + ".weight", outputs, inputs);
    std::optional<Vector> bias;
    if (withBias)
        bias = takeVector(source, prefix + ".bias", outputs);
    return Linear(std::move(weight), std::move(bias));
}

Matrix Linear::forward(const Matrix& input, const Workers& workers) const
{
    Matrix output(input.rows(), outputs());
    workers.forRanges(input.rows(), 64, [&](Eigen::Index first, Eigen::Index count) {
        auto rows = output.middleRows(first, count);
        rows.noalias() = input.middleRows(first, count) * weight_.transpose();
        if (bias_)
            rows.rowwise() += *bias_;
    });
    return output;
}

} // namespace zoetra::neural
