#include "kit/analysis/neural/RotaryEmbedding.hpp"

#include <cmath>

namespace zoetra::neural {

RotaryEmbedding::RotaryEmbedding(Eigen::Index length, Eigen::Index dimensions)
    : cosines_(length, dimensions / 2), sines_(length, dimensions / 2)
{
    for (Eigen::Index pair = 0; pair < dimensions / 2; ++pair) {
        // Single precision like the trained model's own computation, so that
        // long sequences see the same rounded angles.
        const float frequency = 1.0f / std::pow(10000.0f, float(2 * pair) / float(dimensions));
        for (Eigen::Index position = 0; position < length; ++position) {
            const float angle = float(position) * frequency;
            cosines_(position, pair) = std::cos(angle);
            sines_(position, pair) = std::sin(angle);
        }
    }
}

void RotaryEmbedding::apply(Matrix& values) const
{
    for (Eigen::Index position = 0; position < values.rows(); ++position) {
        for (Eigen::Index pair = 0; pair < cosines_.cols(); ++pair) {
            const float c = cosines_(position, pair);
            const float s = sines_(position, pair);
            const float even = values(position, 2 * pair);
            const float odd = values(position, 2 * pair + 1);
            values(position, 2 * pair) = even * c - odd * s;
            values(position, 2 * pair + 1) = odd * c + even * s;
        }
    }
}

} // namespace zoetra::neural
