#pragma once

#include "kit/analysis/neural/TensorFile.hpp"

#include <random>
#include <string>

namespace zoetra::test {

/// Weights of any requested shape, drawn from a fixed seed: small normal values,
/// and variances of batch norms between 0.5 and 1.5. The same name always gets
/// the same values.
class RandomTensors : public neural::TensorSource {
public:
    std::vector<float> take(const std::string& name, const neural::Shape& shape) const override
    {
        std::size_t count = 1;
        for (const auto size : shape)
            count *= std::size_t(size);
        std::mt19937 generator(std::uint32_t(std::hash<std::string>{}(name)));
        std::normal_distribution<float> normal(0.0f, 0.1f);
        std::uniform_real_distribution<float> variance(0.5f, 1.5f);
        const bool isVariance = name.ends_with("running_var");
        std::vector<float> values(count);
        for (float& value : values)
            value = isVariance ? variance(generator) : normal(generator);
        return values;
    }
};

} // namespace zoetra::test
