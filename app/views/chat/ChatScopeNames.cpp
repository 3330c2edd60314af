#include "app/views/chat/ChatScopeNames.hpp"

#include "kit/core/agents/SessionScope.hpp"

namespace zoetra::chatScopeNames {

std::string title(ChatScope scope, const std::optional<std::string>& videoName,
                  const std::optional<std::string>& selectedSceneName)
{
    if (scope == ChatScope::project)
        return videoName.value_or("Project");
    return selectedSceneName.value_or("");
}

std::string badge(ChatScope scope) { return std::string(zoetra::title(scope)); }

std::optional<std::string> approvalScope(const std::optional<std::string>& scopeKey,
                                         const std::function<std::string(const std::string& sceneId)>& sceneName)
{
    constexpr std::string_view scenePrefix = SessionScope::scenePrefix;
    if (!scopeKey)
        return std::nullopt;
    if (*scopeKey == "project")
        return "Project";
    if (scopeKey->starts_with(scenePrefix))
        return sceneName(scopeKey->substr(scenePrefix.size()));
    return std::nullopt;
}

} // namespace zoetra::chatScopeNames
