#pragma once

#include "kit/analysis/neural/Matrix.hpp"

namespace zoetra::neural {

/// Rotary position embedding: feature pairs (2i, 2i + 1) of the token at
/// position p are rotated by the angle p · 10000^(−2i ÷ d).
class RotaryEmbedding {
public:
    /// Angles for positions 0 … length − 1 of `dimensions` (even) features.
    RotaryEmbedding(Eigen::Index length, Eigen::Index dimensions);

    /// Rotates row p of `values` (length × dimensions) by position p, in place.
    void apply(Matrix& values) const;

private:
    Matrix cosines_; // [length, dimensions ÷ 2]
    Matrix sines_;
};

} // namespace zoetra::neural
