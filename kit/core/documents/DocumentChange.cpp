/*
 * Pairs each written document with the scene its path belongs to, and joins the changes of
 * successive steps into one record.
 */
#include "kit/core/documents/DocumentChange.hpp"

#include "kit/core/documents/ScenePaths.hpp"

#include <iterator>

namespace zoetra {

DocumentChange DocumentChange::written(std::string path, std::string text)
{
    // Looked up while `path` still holds its text, since the next line moves it away.
    std::optional<std::string> sceneId = scenePaths::sceneOfDocument(path);
    return {std::move(sceneId), std::move(path), std::move(text)};
}

void DocumentChanges::add(DocumentChanges later)
{
    written.insert(written.end(), std::make_move_iterator(later.written.begin()),
                   std::make_move_iterator(later.written.end()));
    removed.insert(removed.end(), std::make_move_iterator(later.removed.begin()),
                   std::make_move_iterator(later.removed.end()));
}

} // namespace zoetra
