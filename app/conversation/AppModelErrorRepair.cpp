#include "app/model/AppModel.hpp"

// A failing scene becomes an agent turn with one click.

namespace zoetra {

void AppModel::fixErrors(const std::string& sceneId)
{
    std::vector<std::string> errors;
    for (const auto* source : {&builds_.buildErrors(), &builds_.runtimeErrors()})
        if (auto found = source->find(sceneId); found != source->end())
            errors.push_back(found->second);
    if (errors.empty())
        return;
    std::string joined = errors.front();
    if (errors.size() == 2)
        joined += "\n\n" + errors.back();
    setChatScope(ChatScope::scene);
    setSelectedSceneID(sceneId);
    send(std::string(fixErrorsPrompt) + joined);
}

} // namespace zoetra
