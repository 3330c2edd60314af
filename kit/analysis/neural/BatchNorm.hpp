#pragma once

#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

/// Batch normalisation as used after training: each feature column becomes
/// (x − mean) ÷ √(variance + 10⁻⁵) · weight + bias, folded into one scale and
/// one shift per feature.
class BatchNorm {
public:
    BatchNorm(const Vector& weight, const Vector& bias, const Vector& mean, const Vector& variance);
    /// Takes "<prefix>.weight", ".bias", ".running_mean" and ".running_var".
    static BatchNorm load(const TensorSource& source, const std::string& prefix, Eigen::Index features);

    void apply(Matrix& values) const;

private:
    Vector scale_;
    Vector shift_;
};

} // namespace zoetra::neural
