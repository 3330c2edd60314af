#pragma once

#include <optional>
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

/// The scene whose document `path` is ("scenes/<id>/scene.json" gives <id>);
/// none for any other path.
inline std::optional<std::string> sceneOfDocument(std::string_view path)
{
    constexpr std::string_view prefix = "scenes/", suffix = "/scene.json";
    if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const std::string_view id = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (id.find('/') != std::string_view::npos)
        return std::nullopt;
    return std::string(id);
}

} // namespace zoetra::scenePaths
