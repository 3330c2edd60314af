#pragma once

#include "kit/analysis/neural/Matrix.hpp"
#include "kit/analysis/neural/Workers.hpp"

#include <optional>

namespace zoetra::neural {

/// A fully connected layer: y = x · Wᵀ + b, with W of shape [outputs, inputs]
/// (the usual layout of trained weights) and an optional bias.
class Linear {
public:
    Linear(Matrix weight, std::optional<Vector> bias);
    /// Takes "<prefix>.weight" and, when `withBias`, "<prefix>.bias".
    static Linear load(const TensorSource& source, const std::string& prefix, Eigen::Index inputs,
                       Eigen::Index outputs, bool withBias);

    Matrix forward(Eigen::Ref<const Matrix> input, const Workers& workers = sequentialWorkers()) const;
    /// The same into `output` (input rows × outputs()).
    void forwardInto(Eigen::Ref<const Matrix> input, Eigen::Ref<Matrix> output,
                     const Workers& workers = sequentialWorkers()) const;
    Eigen::Index inputs() const { return weight_.cols(); }
    Eigen::Index outputs() const { return weight_.rows(); }

private:
    Matrix weight_;
    std::optional<Vector> bias_;
};

} // namespace zoetra::neural
