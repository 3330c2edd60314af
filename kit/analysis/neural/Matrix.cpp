#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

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
