#pragma once

#include "kit/analysis/neural/TensorFile.hpp"

#include <map>

namespace zoetra::test {

/// Hand-written weights for layer tests; asking for an unknown name or another
/// shape fails like a weight file would.
class TensorMap : public neural::TensorSource {
public:
    TensorMap& add(const std::string& name, neural::Shape shape, std::vector<float> values)
    {
        tensors_[name] = {std::move(shape), std::move(values)};
        return *this;
    }
    std::vector<float> take(const std::string& name, const neural::Shape& shape) const override
    {
        const auto found = tensors_.find(name);
        if (found == tensors_.end())
            throw neural::TensorFileError("tensor '" + name + "' is missing");
        if (found->second.first != shape)
            throw neural::TensorFileError("tensor '" + name + "' has shape " + neural::describeShape(found->second.first));
        return found->second.second;
    }

private:
    std::map<std::string, std::pair<neural::Shape, std::vector<float>>> tensors_;
};

} // namespace zoetra::test
