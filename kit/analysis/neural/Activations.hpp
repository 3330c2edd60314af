#pragma once

#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

/// The exact GELU, x · (1 + erf(x ÷ √2)) ÷ 2, in place.
void applyGelu(Matrix& values);
/// The logistic function 1 ÷ (1 + e^−x), in place.
void applySigmoid(Eigen::Ref<Matrix> values);

} // namespace zoetra::neural
