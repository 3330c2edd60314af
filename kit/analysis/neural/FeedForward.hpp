#pragma once

#include "kit/analysis/neural/Linear.hpp"
#include "kit/analysis/neural/RmsNorm.hpp"

namespace zoetra::neural {

/// RMS norm, a linear layer to the inner size, GELU, and a linear layer back.
/// Returns the update only (the caller adds the residual).
class FeedForward {
public:
    FeedForward(RmsNorm norm, Linear expand, Linear contract);
    /// Takes "<prefix>.net.0.gamma", ".net.1.weight/bias" and ".net.4.weight/bias".
    static FeedForward load(const TensorSource& source, const std::string& prefix, Eigen::Index features,
                            Eigen::Index inner);

    Matrix forward(const Matrix& input, const Workers& workers = sequentialWorkers()) const;

private:
    RmsNorm norm_;
    Linear expand_;
    Linear contract_;
};

} // namespace zoetra::neural
