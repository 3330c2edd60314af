#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// One of the program's own writes of a project document: the document it
/// wrote and the bytes it wrote there, so that the open project shows the
/// write without reading the folder and tells its echo from others' writes.
struct DocumentChange {
    /// The scene whose document was written; none for the project's own documents.
    std::optional<std::string> sceneId;
    /// The document's path in the project folder ("scenes/a/scene.json").
    std::string path;
    std::string text;

    /// The write of `text` to `path`, with the scene whose document lies there.
    static DocumentChange written(std::string path, std::string text);

    friend bool operator==(const DocumentChange&, const DocumentChange&) = default;
};

/// What one edit did to the project's documents: those it wrote, in the order
/// it wrote them, and those it deleted.
struct DocumentChanges {
    std::vector<DocumentChange> written;
    std::vector<std::string> removed;

    /// Adds what a later step of the same edit did.
    void add(DocumentChanges later);

    friend bool operator==(const DocumentChanges&, const DocumentChanges&) = default;
};

} // namespace zoetra
