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
    // The calling thread keeps its temporaries between calls.
    thread_local ScratchMatrix normedStore, qkvStore, gatesStore, mixedStore;
    auto normed = normedStore.shaped(input.rows(), input.cols());
    auto qkv = qkvStore.shaped(input.rows(), toQkv_.outputs());
    auto gates = gatesStore.shaped(input.rows(), heads_);
    auto mixed = mixedStore.shaped(input.rows(), heads_ * headSize_);
    workers.forRanges(input.rows(), 64, [&](Eigen::Index first, Eigen::Index count) {
        norm_.forwardInto(input.middleRows(first, count), normed.middleRows(first, count));
    });
    toQkv_.forwardInto(normed, qkv, workers);
    toGates_.forwardInto(normed, gates, workers);
    applySigmoid(gates);

    const RotaryEmbedding rotary(layout.length, headSize_);
    // Each (sequence, head) pair reads its own columns and writes its own
    // cells; one piece each, so that a busy thread holds up no others.
    workers.run(int(layout.count * heads_), [&](int pair) {
        attendOne(qkv, gates, layout, rotary, pair / heads_, pair % heads_, mixed);
    });
    return toOut_.forward(mixed, workers);
}

void Attention::attendOne(Eigen::Ref<const Matrix> qkv, Eigen::Ref<const Matrix> gates, const SequenceLayout& layout,
                          const RotaryEmbedding& rotary, Eigen::Index sequence, Eigen::Index head,
                          Eigen::Ref<Matrix> mixed) const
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
    const ConstBlock values{qkv.data() + first * qkv.outerStride() + 2 * inner + column, length, headSize_,
                            layout.positionStride * qkv.outerStride()};
    const MutableBlock result{mixed.data() + first * mixed.outerStride() + column, length, headSize_,
                              layout.positionStride * mixed.outerStride()};
    kernels().attend(constBlock(queries), constBlock(keys), values, result, scores.data());
    for (Eigen::Index position = 0; position < length; ++position) {
        const Eigen::Index row = layout.row(sequence, position);
        mixed.row(row).segment(column, headSize_) *= gates(row, head);
    }
}

} // namespace zoetra::neural
