#include "kit/core/agents/AgentModel.hpp"

#include <nlohmann/json.hpp>

namespace zoetra {

nlohmann::json toJSON(const AgentModelChoice& choice)
{
    nlohmann::json object = nlohmann::json::object();
    if (choice.model)
        object["model"] = *choice.model;
    if (choice.effort)
        object["effort"] = *choice.effort;
    return object;
}

std::optional<AgentModelChoice> modelChoiceFromJSON(const nlohmann::json& value)
{
    if (!value.is_object())
        return std::nullopt;
    AgentModelChoice choice;
    for (auto [key, field] : {std::pair{"model", &choice.model}, std::pair{"effort", &choice.effort}}) {
        auto found = value.find(key);
        if (found == value.end() || found->is_null())
            continue;
        if (!found->is_string())
            return std::nullopt;
        *field = found->get<std::string>();
    }
    return choice;
}

} // namespace zoetra
