#pragma once

#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

/// The exact GELU, x · (1 + erf(x ÷ √2)) ÷ 2, in place.
void applyGelu(Matrix& values);
/// The logistic function 1 ÷ (1 + e^−x), in place.
void applySigmoid(Matrix& values);
/// Each row becomes its softmax (shifted by the row's maximum for range), in place.
void applyRowSoftmax(Matrix& values);
/// The softmax without its division: each row becomes e^(x − row maximum), in
/// place; returns the row sums to divide by.
Eigen::VectorXf applyRowExp(Matrix& values);

} // namespace zoetra::neural
