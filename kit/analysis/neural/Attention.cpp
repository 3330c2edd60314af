#include "kit/analysis/neural/Attention.hpp"

#include "kit/analysis/neural/Activations.hpp"
#include "kit/analysis/neural/Kernels.hpp"

#include <cmath>

namespace zoetra::neural {

Attention::Attention(RmsNorm norm, Linear toQkv, Linear toGates, Linear toOut, Eigen::Index heads)
    : norm_(std::move(norm)), toQkv_(std::move(toQkv)), toGates_(std::move(toGates)), toOut_(std::move(toOut)),
      heads_(heads), headSize_(toQkv_.outputs() / 3 / heads)
{
}

Attention Attention::load(const TensorSource& source, const std::string& prefix, Eigen::Index features,
                          Eigen::Index heads, Eigen::Index headSize)
{
    const Eigen::Index inner = heads * headSize;
    return Attention(RmsNorm::load(source, prefix + ".norm", features),
                     Linear::load(source, prefix + ".to_qkv", features, 3 * inner, false),
                     Linear::load(source, prefix + ".to_gates", features, heads, true),
                     Linear::load(source, prefix + ".to_out.0", inner, features, false), heads);
}

Matrix Attention::forward(const Matrix& input, const SequenceLayout& layout, const Workers& workers) const
{
    const Matrix normed = norm_.forward(input);
    const Matrix qkv = toQkv_.forward(normed, workers);
    Matrix gates = toGates_.forward(normed);
    applySigmoid(gates);

    const RotaryEmbedding rotary(layout.length, headSize_);
    Matrix mixed(input.rows(), heads_ * headSize_);
    // Each (sequence, head) pair reads its own columns and writes its own
    // cells; one piece each, so that a busy thread holds up no others.
    workers.run(int(layout.count * heads_), [&](int pair) {
        attendOne(qkv, gates, layout, rotary, pair / heads_, pair % heads_, mixed);
    });
    return toOut_.forward(mixed, workers);
}

void Attention::attendOne(const Matrix& qkv, const Matrix& gates, const SequenceLayout& layout,
                          const RotaryEmbedding& rotary, Eigen::Index sequence, Eigen::Index head, Matrix& mixed) const
{
    // Each thread keeps its buffers between calls.
    thread_local Matrix queries, keys;
    thread_local std::vector<float> scores;
    const Eigen::Index length = layout.length;
    const Eigen::Index inner = heads_ * headSize_;
    const Eigen::Index column = head * headSize_;
    queries.resize(length, headSize_);
    keys.resize(length, headSize_);
    scores.resize(std::size_t(attentionQueryBlock * length));
    const float scale = 1.0f / std::sqrt(float(headSize_));
    for (Eigen::Index position = 0; position < length; ++position) {
        const auto row = qkv.row(layout.row(sequence, position));
        queries.row(position) = row.segment(column, headSize_) * scale;
        keys.row(position) = row.segment(inner + column, headSize_);
    }
    rotary.apply(queries);
    rotary.apply(keys);
    // The values and the result stay where they are, rows positionStride apart.
    const Eigen::Index first = layout.row(sequence, 0);
    const ConstBlock values{qkv.data() + first * qkv.cols() + 2 * inner + column, length, headSize_,
                            layout.positionStride * qkv.cols()};
    const MutableBlock result{mixed.data() + first * inner + column, length, headSize_,
                              layout.positionStride * inner};
    kernels().attend(constBlock(queries), constBlock(keys), values, result, scores.data());
    for (Eigen::Index position = 0; position < length; ++position) {
        const Eigen::Index row = layout.row(sequence, position);
        mixed.row(row).segment(column, headSize_) *= gates(row, head);
    }
}

} // namespace zoetra::neural
