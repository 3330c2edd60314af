#include "kit/analysis/neural/Attention.hpp"

#include "kit/analysis/neural/Activations.hpp"
#include "kit/analysis/neural/RotaryEmbedding.hpp"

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

    const Eigen::Index length = layout.length;
    const Eigen::Index inner = heads_ * headSize_;
    const RotaryEmbedding rotary(length, headSize_);
    const float scale = 1.0f / std::sqrt(float(headSize_));
    Matrix mixed(input.rows(), inner);
    // Each (sequence, head) pair reads its own columns and writes its own cells.
    workers.forRanges(layout.count * heads_, 1, [&](Eigen::Index firstPair, Eigen::Index pairs) {
        Matrix queries(length, headSize_), keys(length, headSize_), values(length, headSize_);
        Matrix weights(length, length), result(length, headSize_);
        for (Eigen::Index pair = firstPair; pair < firstPair + pairs; ++pair) {
            const Eigen::Index sequence = pair / heads_;
            const Eigen::Index column = (pair % heads_) * headSize_;
            for (Eigen::Index position = 0; position < length; ++position) {
                const auto row = qkv.row(layout.row(sequence, position));
                queries.row(position) = row.segment(column, headSize_);
                keys.row(position) = row.segment(inner + column, headSize_);
                values.row(position) = row.segment(2 * inner + column, headSize_);
            }
            rotary.apply(queries);
            rotary.apply(keys);
            weights.noalias() = (queries * scale) * keys.transpose();
            // The softmax's division is applied to the much smaller result.
            const Eigen::VectorXf sums = applyRowExp(weights);
            result.noalias() = weights * values;
            for (Eigen::Index position = 0; position < length; ++position) {
                const Eigen::Index row = layout.row(sequence, position);
                mixed.row(row).segment(column, headSize_) =
                    result.row(position) * (gates(row, pair % heads_) / sums[position]);
            }
        }
    });
    return toOut_.forward(mixed, workers);
}

} // namespace zoetra::neural
