#include "kit/analysis/neural/Activations.hpp"

#include "kit/analysis/neural/Kernels.hpp"

namespace zoetra::neural {

void applyGelu(Matrix& values)
{
    kernels().gelu(values.data(), values.size());
}

void applySigmoid(Eigen::Ref<Matrix> values)
{
    auto x = values.array();
    x = 1.0f / (1.0f + (-x).exp());
}

} // namespace zoetra::neural
