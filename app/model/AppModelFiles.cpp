#include "app/model/AppModel.hpp"

namespace zoetra {

void AppModel::noteFolderChanges(const std::set<std::string>& paths)
{
    if (paths.contains(std::string(ArtDirection::fileName)))
        artDirection_.load();
    conversation_.noteLiveEdits(paths);
}

} // namespace zoetra
