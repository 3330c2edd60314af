#include "kit/analysis/neural/Activations.hpp"

#include "kit/analysis/neural/Kernels.hpp"

namespace zoetra::neural {

void applyGelu(Matrix& values)
{
    kernels().gelu(values.data(), values.size());
}

void applySigmoid(Matrix& values)
{
    auto x = values.array();
    x = 1.0f / (1.0f + (-x).exp());
}

void applyRowSoftmax(Matrix& values)
{
    const Eigen::VectorXf sums = applyRowExp(values);
    for (Eigen::Index r = 0; r < values.rows(); ++r)
        values.row(r) /= sums[r];
}

Eigen::VectorXf applyRowExp(Matrix& values)
{
    Eigen::VectorXf sums(values.rows());
    for (Eigen::Index r = 0; r < values.rows(); ++r) {
        auto row = values.row(r).array();
        row = (row - row.maxCoeff()).exp();
        sums[r] = row.sum();
    }
    return sums;
}

} // namespace zoetra::neural
