#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The scenes on either side of one scene, by id, as the agent's prompts name them.
struct SceneNeighbours {
    std::optional<std::string> previous;
    std::optional<std::string> next;
    friend bool operator==(const SceneNeighbours&, const SceneNeighbours&) = default;
};

/// The neighbours of the first entry of `sceneIds` equal to `sceneId`; a scene
/// that is not listed is taken to stand first.
SceneNeighbours sceneNeighbours(const std::vector<std::string>& sceneIds, const std::string& sceneId);

} // namespace zoetra
