#include "kit/analysis/neural/TensorFile.hpp"

#include "kit/core/text/Numbers.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace zoetra::neural {
namespace {

static_assert(std::endian::native == std::endian::little, "the weight format is read in place as little-endian");

constexpr std::uint32_t maximumNameLength = 1024;
constexpr std::uint32_t maximumRank = 8;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint32_t u32(const char* what)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, take(sizeof value, what).data(), sizeof value);
        return value;
    }
    std::string_view take(std::size_t count, const char* what)
    {
        if (count > bytes_.size() - position_)
            throw TensorFileError(std::string("the file ends inside ") + what);
        const std::string_view part = bytes_.substr(position_, count);
        position_ += count;
        return part;
    }
    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::string describeShape(const Shape& shape)
{
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        text += (i ? ", " : "") + numbers::integer(shape[i]);
    return text + "]";
}

TensorFile TensorFile::parse(std::string_view bytes)
{
    Reader reader(bytes);
    if (reader.remaining() < magic.size() || reader.take(magic.size(), "the header") != magic)
        throw TensorFileError("it is not a tensor file");
    if (const auto found = reader.u32("the header"); found != version)
        throw TensorFileError("unsupported format version " + numbers::integer(found));
    const std::uint32_t count = reader.u32("the header");

    TensorFile file;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint32_t nameLength = reader.u32("a tensor name");
        if (nameLength == 0 || nameLength > maximumNameLength)
            throw TensorFileError("tensor " + numbers::integer(index) + " has a name of " +
                                  numbers::integer(nameLength) + " bytes");
        std::string name(reader.take(nameLength, "a tensor name"));
        const std::uint32_t rank = reader.u32("a tensor shape");
        if (rank > maximumRank)
            throw TensorFileError("tensor '" + name + "' has rank " + numbers::integer(rank));
        Entry entry;
        std::uint64_t elements = 1;
        for (std::uint32_t axis = 0; axis < rank; ++axis) {
            const std::uint32_t size = reader.u32("a tensor shape");
            entry.shape.push_back(size);
            elements *= size;
            if (elements > reader.remaining() / sizeof(float))
                throw TensorFileError("the file ends inside tensor '" + name + "'");
        }
        const std::string_view data = reader.take(elements * sizeof(float), "tensor values");
        entry.values.resize(elements);
        std::memcpy(entry.values.data(), data.data(), data.size());
        for (const float value : entry.values) {
            if (!std::isfinite(value))
                throw TensorFileError("tensor '" + name + "' holds a value that is not a finite number");
        }
        if (!file.tensors_.emplace(name, std::move(entry)).second)
            throw TensorFileError("tensor '" + name + "' appears twice");
    }
    if (!reader.atEnd())
        throw TensorFileError("unexpected bytes after the last tensor");
    return file;
}

const TensorFile::Entry& TensorFile::entry(const std::string& name) const
{
    const auto found = tensors_.find(name);
    if (found == tensors_.end())
        throw TensorFileError("tensor '" + name + "' is missing");
    return found->second;
}

const Shape& TensorFile::shape(const std::string& name) const { return entry(name).shape; }

std::vector<float> TensorFile::take(const std::string& name, const Shape& shape) const
{
    const Entry& found = entry(name);
    if (found.shape != shape)
        throw TensorFileError("tensor '" + name + "' has shape " + describeShape(found.shape) + ", expected " +
                              describeShape(shape));
    return found.values;
}

} // namespace zoetra::neural
