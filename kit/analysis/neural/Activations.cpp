#include "kit/analysis/neural/Activations.hpp"

#include <unsupported/Eigen/SpecialFunctions>

namespace zoetra::neural {

void applyGelu(Matrix& values)
{
    auto x = values.array();
    x = 0.5f * x * (1.0f + (x * float(M_SQRT1_2)).erf());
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
