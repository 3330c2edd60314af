/*
 * Folds trained normalisation statistics into a per-column multiply and add, which are then
 * applied in place.
 */
#include "kit/analysis/neural/BatchNorm.hpp"

namespace zoetra::neural {

// `shift_` is computed from `scale_`, so `scale_` must stay declared first. Weight 2, variance 4,
// mean 3 and bias 1 give a scale of about 1 and a shift of about −2.
BatchNorm::BatchNorm(const Vector& weight, const Vector& bias, const Vector& mean, const Vector& variance)
    : scale_(weight.array() / (variance.array() + 1e-5f).sqrt()), shift_(bias.array() - mean.array() * scale_.array())
{
}

BatchNorm BatchNorm::load(const TensorSource& source, const std::string& prefix, Eigen::Index features)
{
    const Vector variance = takeVector(source, prefix + ".running_var", features);
    if ((variance.array() < 0).any())
        throw TensorFileError("tensor '" + prefix + ".running_var' holds a negative variance");
    return BatchNorm(takeVector(source, prefix + ".weight", features), takeVector(source, prefix + ".bias", features),
                     takeVector(source, prefix + ".running_mean", features), variance);
}

void BatchNorm::apply(Matrix& values) const
{
    values.array().rowwise() *= scale_.array();
    values.rowwise() += shift_;
}

} // namespace zoetra::neural
