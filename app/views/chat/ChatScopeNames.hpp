#pragma once

#include "app/model/ViewSelection.hpp"

#include <functional>
#include <optional>
#include <string>

// How the sidebar names a conversation scope: the chat header's title and
// kind badge, and the scope an approval card belongs to.
namespace zoetra::chatScopeNames {

/// The header's title: the video's name for the project scope ("Project"
/// with no project open); the selected scene's name for the scene scope
/// (empty with no scene selected). Shown verbatim.
std::string title(ChatScope scope, const std::optional<std::string>& videoName,
                  const std::optional<std::string>& selectedSceneName);

/// "Scene" or "Project".
std::string badge(ChatScope scope);

/// The scope an approval card names, from the scope key of the asking
/// session: "Project" for "project", the scene's name for "scene:<id>",
/// none for no key or any other text.
std::optional<std::string> approvalScope(const std::optional<std::string>& scopeKey,
                                         const std::function<std::string(const std::string& sceneId)>& sceneName);

} // namespace zoetra::chatScopeNames
