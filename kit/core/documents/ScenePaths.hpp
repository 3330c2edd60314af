#pragma once

#include <string>
#include <string_view>

/// Where a scene's files lie in the project folder, as "/"-separated paths
/// relative to it. The id is taken as it is: paths built from document content
/// still go through the path-safety check.
namespace zoetra::scenePaths {

/// "scenes/<id>": the scene's folder.
inline std::string folder(std::string_view sceneId) { return "scenes/" + std::string(sceneId); }

/// "scenes/<id>/scene.json": the scene's document.
inline std::string document(std::string_view sceneId) { return folder(sceneId) + "/scene.json"; }

} // namespace zoetra::scenePaths
