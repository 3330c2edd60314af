#pragma once

#include <optional>
#include <string>

namespace zoetra {

/// One of the program's own writes of a project document, as the timing
/// applies it: the document it rewrote (a scene's `scene.json`, or
/// `timeline.json` with the whole video's layers) and the text written there.
struct DocumentChange {
    /// The scene whose document was written; none for `timeline.json`.
    std::optional<std::string> sceneId;
    /// The document's path in the project folder ("scenes/a/scene.json").
    std::string path;
    std::string text;
};

} // namespace zoetra
