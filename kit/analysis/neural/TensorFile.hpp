#pragma once

#include "kit/core/Error.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra::neural {

using Shape = std::vector<std::int64_t>;

/// A bad or incomplete weight file; the description names what is wrong.
class TensorFileError : public Error {
public:
    explicit TensorFileError(const std::string& detail) : Error("The model file is not valid: " + detail) {}
};

/// Where a network takes its weights from: each parameter is asked for by name
/// with the shape the network expects.
class TensorSource {
public:
    virtual ~TensorSource() = default;
    /// The values of `name`, row-major, exactly `shape`'s element count of them.
    virtual std::vector<float> take(const std::string& name, const Shape& shape) const = 0;
};

/// Named float tensors in our weight-file format (all integers little-endian):
///
///     8 bytes   magic "ZTENSORS"
///     u32       format version, 1
///     u32       tensor count
///     per tensor:
///       u32     name length in bytes (1 ... 1024), then the UTF-8 name
///       u32     rank (0 ... 8), then rank × u32 dimensions
///       f32     the values, row-major (last dimension fastest), IEEE little-endian
///
/// The file ends right after the last tensor's values; names are unique.
class TensorFile : public TensorSource {
public:
    static constexpr std::string_view magic = "ZTENSORS";
    static constexpr std::uint32_t version = 1;

    /// Throws TensorFileError for anything that isn't exactly that layout.
    static TensorFile parse(std::string_view bytes);

    bool contains(const std::string& name) const { return tensors_.count(name) != 0; }
    /// The shape of `name`; throws TensorFileError when it is absent.
    const Shape& shape(const std::string& name) const;
    /// Throws TensorFileError when `name` is absent or has another shape.
    std::vector<float> take(const std::string& name, const Shape& shape) const override;

private:
    struct Entry {
        Shape shape;
        std::vector<float> values;
    };
    const Entry& entry(const std::string& name) const;

    std::map<std::string, Entry> tensors_;
};

std::string describeShape(const Shape& shape);

} // namespace zoetra::neural
