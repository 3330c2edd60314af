#pragma once

#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

/// Scales each row to unit length, then by √features and a learned gain per
/// feature: y = x ÷ max(‖x‖, 10⁻¹²) · √n · γ.
class RmsNorm {
public:
    explicit RmsNorm(Vector gain) : gain_(std::move(gain)) {}
    /// Takes "<prefix>.gamma".
    static RmsNorm load(const TensorSource& source, const std::string& prefix, Eigen::Index features);

    Matrix forward(const Matrix& input) const;
    /// The same into `output` (of input's size).
    void forwardInto(Eigen::Ref<const Matrix> input, Eigen::Ref<Matrix> output) const;

private:
    Vector gain_;
};

} // namespace zoetra::neural
