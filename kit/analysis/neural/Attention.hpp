#pragma once

#include "kit/analysis/neural/Linear.hpp"
#include "kit/analysis/neural/RmsNorm.hpp"
#include "kit/analysis/neural/RotaryEmbedding.hpp"

namespace zoetra::neural {

/// How the rows of an activation matrix form independent sequences: position p
/// of sequence s is row s · sequenceStride + p · positionStride.
struct SequenceLayout {
    Eigen::Index count = 1;
    Eigen::Index length = 0;
    Eigen::Index sequenceStride = 0;
    Eigen::Index positionStride = 1;

    Eigen::Index row(Eigen::Index sequence, Eigen::Index position) const
    {
        return sequence * sequenceStride + position * positionStride;
    }
};

/// Multi-head self-attention within each sequence: RMS norm, one projection to
/// queries, keys and values ([q | k | v], each heads × head size), rotary
/// positions on queries and keys, softmax(q·kᵀ ÷ √head size)·v, every head's
/// result scaled by a sigmoid gate computed from the normed input, and a final
/// projection. Returns the update only (the caller adds the residual).
class Attention {
public:
    Attention(RmsNorm norm, Linear toQkv, Linear toGates, Linear toOut, Eigen::Index heads);
    /// Takes "<prefix>.norm.gamma", ".to_qkv.weight", ".to_gates.weight",
    /// ".to_gates.bias" and ".to_out.0.weight".
    static Attention load(const TensorSource& source, const std::string& prefix, Eigen::Index features,
                          Eigen::Index heads, Eigen::Index headSize);

    Matrix forward(const Matrix& input, const SequenceLayout& layout,
                   const Workers& workers = sequentialWorkers()) const;

private:
    void attendOne(Eigen::Ref<const Matrix> qkv, Eigen::Ref<const Matrix> gates, const SequenceLayout& layout,
                   const RotaryEmbedding& rotary, Eigen::Index sequence, Eigen::Index head,
                   Eigen::Ref<Matrix> mixed) const;

    RmsNorm norm_;
    Linear toQkv_;
    Linear toGates_;
    Linear toOut_;
    Eigen::Index heads_;
    Eigen::Index headSize_;
};

} // namespace zoetra::neural
