#pragma once

#include "kit/core/Error.hpp"
#include "kit/core/documents/DocumentChange.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/ProjectLinks.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {

/// A project document that cannot be read: its path within the project folder
/// ("timeline.json", "scenes/intro/scene.json") and the underlying failure. The
/// description is "<file>: <underlying description>", for example
/// "timeline.json: Invalid JSON at byte 72: unterminated object".
class DocumentFileError : public Error {
public:
    DocumentFileError(std::string file, const std::exception& underlying);

    const std::string& file() const { return file_; }
    /// The underlying failure's own text.
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

/// Reads the project document `file` under `root`: its bytes go to `decode`
/// (bytes to document: a JSON reader, then the typed document if any). A
/// document that is a link, or lies in a linked folder, is not read (see
/// `projectLinks::refuseLinkedDocument`). Every failure, reading or decoding,
/// is thrown as a DocumentFileError naming the file.
template <class Decode>
auto readDocument(const std::filesystem::path& root, const std::string& file, Decode decode)
{
    try {
        std::string bytes = readDocumentFile(root / file); // a pipe or device is refused first, as such
        projectLinks::refuseLinkedDocument(root, file);
        return decode(std::move(bytes));
    } catch (const std::exception& error) {
        throw DocumentFileError(file, error);
    }
}

/// The bytes of the project document `file` under `root`, read as `readDocument`
/// reads them: a document that is a link, or lies in a linked folder, is refused.
std::string readDocumentBytes(const std::filesystem::path& root, const std::string& file);

/// Like `readDocumentBytes`, but none when nothing is at the document's place
/// (not even a link).
std::optional<std::string> readDocumentBytesIfPresent(const std::filesystem::path& root, const std::string& file);

/// Reads a typed project document through `Document::fromJSON`. A repeated key
/// keeps its first member, the one the order-preserving editors edit.
template <class Document>
Document readTypedDocument(const std::filesystem::path& root, const std::string& file)
{
    return readDocument(root, file, [](const std::string& bytes) {
        return Document::fromJSON(JSONValue::decode(bytes, JSONValue::DuplicateKeys::keepFirst));
    });
}

/// Writes the project document `file` under `root` atomically, unless it or a
/// folder on the way to it is a link (`writeProjectFile`): then nothing is
/// written and the error names the document. Returns the change written.
DocumentChange writeProjectDocument(const std::filesystem::path& root, const std::string& file, std::string bytes);

/// Reads a project document for the order-preserving editors.
OrderedJSON readOrderedDocument(const std::filesystem::path& root, const std::string& file);

} // namespace zoetra
