#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zoetra::test {

struct NamedTensor {
    std::string name;
    std::vector<std::uint32_t> shape;
    std::vector<float> values;
};

/// The bytes of a weight file in the program's tensor format, for tests that
/// build their own (and break them on purpose).
inline std::string tensorFileBytes(const std::vector<NamedTensor>& tensors, std::uint32_t version = 1)
{
    std::string bytes = "ZTENSORS";
    const auto u32 = [&bytes](std::uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    u32(version);
    u32(std::uint32_t(tensors.size()));
    for (const NamedTensor& tensor : tensors) {
        u32(std::uint32_t(tensor.name.size()));
        bytes += tensor.name;
        u32(std::uint32_t(tensor.shape.size()));
        for (const std::uint32_t size : tensor.shape)
            u32(size);
        bytes.append(reinterpret_cast<const char*>(tensor.values.data()), tensor.values.size() * sizeof(float));
    }
    return bytes;
}

} // namespace zoetra::test
