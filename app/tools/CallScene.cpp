#include "app/tools/CallScene.hpp"

#include "app/tools/ToolError.hpp"
#include "kit/core/agents/SessionScope.hpp"

#include <algorithm>

namespace zoetra {
namespace {

constexpr std::string_view sceneScopePrefix = SessionScope::scenePrefix;

std::optional<std::string> sceneOfScope(const std::optional<std::string>& scope)
{
    if (!scope || scope->compare(0, sceneScopePrefix.size(), sceneScopePrefix) != 0)
        return std::nullopt;
    return scope->substr(sceneScopePrefix.size());
}

std::string sceneIdOfCall(const std::optional<std::string>& selectedSceneId, const JSONValue& arguments,
                          const ToolCallContext& context)
{
    if (const JSONValue* scene = arguments.find("scene"); scene != nullptr && scene->isString())
        return scene->asString();
    if (std::optional<std::string> scoped = sceneOfScope(context.scope))
        return *scoped;
    if (selectedSceneId)
        return *selectedSceneId;
    throw ToolError::noScene();
}

} // namespace

CallScene CallScene::find(const std::optional<Project>& project, const std::optional<ResolvedVideo>& resolved,
                          const std::optional<std::string>& selectedSceneId, const JSONValue& arguments,
                          const ToolCallContext& context)
{
    if (!project || !resolved)
        throw ToolError::noProject();
    const std::string id = sceneIdOfCall(selectedSceneId, arguments, context);
    const ResolvedVideo& video = *resolved;
    const auto found = std::find_if(video.scenes.begin(), video.scenes.end(),
                                    [&id](const ResolvedScene& scene) { return scene.sceneId == id; });
    if (found == video.scenes.end())
        throw ToolError::unknownScene(id, project->timeline.scenes);
    std::vector<TimingIssue> issues;
    std::copy_if(video.issues.begin(), video.issues.end(), std::back_inserter(issues),
                 [&id](const TimingIssue& issue) { return issue.sceneId == id; });
    return CallScene{*project, video, *found, std::move(issues)};
}

} // namespace zoetra
