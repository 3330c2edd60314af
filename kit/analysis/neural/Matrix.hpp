#pragma once

#include "kit/analysis/neural/TensorFile.hpp"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace zoetra::neural {

/// Activations and weights: one row per token (or output unit), row-major so
/// that a token's features are contiguous.
using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Vector = Eigen::Matrix<float, 1, Eigen::Dynamic>;

/// Storage for one kind of temporary that its owner keeps between calls,
/// grown to the largest size asked for and never given back: the engine's
/// large short-lived matrices would otherwise go back to the system when freed
/// and fault in again page by page on every call.
class ScratchMatrix {
public:
    /// rows × columns of the storage, values left as they are.
    Eigen::Map<Matrix> shaped(Eigen::Index rows, Eigen::Index columns);

private:
    std::vector<float> storage_;
};

/// A rows × columns parameter, taken from `source` with exactly that shape.
Matrix takeMatrix(const TensorSource& source, const std::string& name, Eigen::Index rows, Eigen::Index columns);
/// A parameter of `size` values, taken from `source` with shape [size].
Vector takeVector(const TensorSource& source, const std::string& name, Eigen::Index size);

} // namespace zoetra::neural
