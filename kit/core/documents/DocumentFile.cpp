/*
 * Reads and writes whole project documents through the shared `readDocument` and
 * `writeProjectFile`, differing only in what is done with the bytes.
 */
#include "kit/core/documents/DocumentFile.hpp"

#include "kit/core/io/ProjectFolder.hpp"

namespace zoetra {

// The base class is initialised first, so `file` is copied into the description before it is moved
// into `file_`.
DocumentFileError::DocumentFileError(std::string file, const std::exception& underlying)
    : Error(file + ": " + underlying.what()), file_(std::move(file)), reason_(underlying.what())
{
}

OrderedJSON readOrderedDocument(const std::filesystem::path& root, const std::string& file)
{
    return readDocument(root, file, [](const std::string& bytes) { return OrderedJSON::parse(bytes); });
}

DocumentChange writeProjectDocument(const std::filesystem::path& root, const std::string& file, std::string bytes)
{
    writeProjectFile(root, file, bytes);
    return DocumentChange::written(file, std::move(bytes));
}

std::string readDocumentBytes(const std::filesystem::path& root, const std::string& file)
{
    return readDocument(root, file, [](std::string bytes) { return bytes; });
}

std::optional<std::string> readDocumentBytesIfPresent(const std::filesystem::path& root, const std::string& file)
{
    std::error_code ignored;
    // The link itself is examined, not its target, so a dangling link counts as present and fails
    // in the read below instead of passing as absent.
    if (std::filesystem::symlink_status(root / file, ignored).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    return readDocumentBytes(root, file);
}

} // namespace zoetra
