/*
 * Provides reusable scratch storage and copies named tensors into Eigen matrices and vectors.
 */
#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

Eigen::Map<Matrix> ScratchMatrix::shaped(Eigen::Index rows, Eigen::Index columns)
{
    // A 2 × 3 request after a 4 × 4 one reuses the first 6 of 16 floats. Growing may move the
    // storage, which invalidates views handed out earlier.
    if (storage_.size() < std::size_t(rows * columns))
        storage_.resize(std::size_t(rows * columns));
    return Eigen::Map<Matrix>(storage_.data(), rows, columns);
}

Matrix takeMatrix(const TensorSource& source, const std::string& name, Eigen::Index rows, Eigen::Index columns)
{
    const std::vector<float> values = source.take(name, {rows, columns});
    return Eigen::Map<const Matrix>(values.data(), rows, columns);
}

Vector takeVector(const TensorSource& source, const std::string& name, Eigen::Index size)
{
    const std::vector<float> values = source.take(name, {size});
    return Eigen::Map<const Vector>(values.data(), size);
}

} // namespace zoetra::neural
