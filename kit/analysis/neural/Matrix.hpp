#pragma once

#include "kit/analysis/neural/TensorFile.hpp"

#include <Eigen/Core>

#include <string>

namespace zoetra::neural {

/// Activations and weights: one row per token (or output unit), row-major so
/// that a token's features are contiguous.
using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Vector = Eigen::Matrix<float, 1, Eigen::Dynamic>;

/// A rows × columns parameter, taken from `source` with exactly that shape.
Matrix takeMatrix(const TensorSource& source, const std::string& name, Eigen::Index rows, Eigen::Index columns);
/// A parameter of `size` values, taken from `source` with shape [size].
Vector takeVector(const TensorSource& source, const std::string& name, Eigen::Index size);

} // namespace zoetra::neural
