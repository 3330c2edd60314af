#include "app/conversation/SceneNeighbours.hpp"

#include <algorithm>

namespace zoetra {

SceneNeighbours sceneNeighbours(const std::vector<std::string>& sceneIds, const std::string& sceneId)
{
    const auto found = std::find(sceneIds.begin(), sceneIds.end(), sceneId);
    const std::size_t at = found == sceneIds.end() ? 0 : static_cast<std::size_t>(found - sceneIds.begin());
    SceneNeighbours neighbours;
    if (at > 0)
        neighbours.previous = sceneIds[at - 1];
    if (at + 1 < sceneIds.size())
        neighbours.next = sceneIds[at + 1];
    return neighbours;
}

} // namespace zoetra
