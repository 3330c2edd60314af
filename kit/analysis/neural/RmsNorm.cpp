#include "kit/analysis/neural/RmsNorm.hpp"

#include <cmath>

namespace zoetra::neural {

RmsNorm RmsNorm::load(const TensorSource& source, const std::string& prefix, Eigen::Index features)
{
    return RmsNorm(takeVector(source, prefix + ".gamma", features));
}

Matrix RmsNorm::forward(const Matrix& input) const
{
    Matrix output(input.rows(), input.cols());
    forwardInto(input, output);
    return output;
}

void RmsNorm::forwardInto(Eigen::Ref<const Matrix> input, Eigen::Ref<Matrix> output) const
{
    const Eigen::VectorXf lengths = input.rowwise().norm().cwiseMax(1e-12f);
    const Eigen::VectorXf factors = std::sqrt(float(gain_.size())) / lengths.array();
    output.noalias() = factors.asDiagonal() * input;
    output.array().rowwise() *= gain_.array();
}

} // namespace zoetra::neural
