#include "kit/core/documents/DocumentFile.hpp"

namespace zoetra {

DocumentFileError::DocumentFileError(std::string file, const std::exception& underlying)
    : Error(file + ": " + underlying.what()), file_(std::move(file)), reason_(underlying.what())
{
}

OrderedJSON readOrderedDocument(const std::filesystem::path& root, const std::string& file)
{
    return readDocument(root, file, [](const std::string& bytes) { return OrderedJSON::parse(bytes); });
}

} // namespace zoetra
