#include "kit/core/neural/Linear.hpp"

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

Matrix Linear::forward(const Matrix& input) const
{
    Matrix output = input * weight_.transpose();
    if (bias_)
        output.rowwise() += *bias_;
    return output;
}

} // namespace zoetra::neural
