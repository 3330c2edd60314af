/*
 * Converts a model choice to and from JSON, with none written as an absent member and read back as
 * none.
 */
#include "kit/core/agents/AgentModel.hpp"

namespace zoetra {

JSONValue toJSON(const AgentModelChoice& choice)
{
    JSONValue object = JSONValue::object({});
    if (choice.model)
        object.set("model", *choice.model);
    if (choice.effort)
        object.set("effort", *choice.effort);
    return object;
}

std::optional<AgentModelChoice> modelChoiceFromJSON(const JSONValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    AgentModelChoice choice;
    // Pairing each key with its field's address puts both members under the same rules.
    for (auto [key, field] : {std::pair{"model", &choice.model}, std::pair{"effort", &choice.effort}}) {
        const JSONValue* found = value.find(key);
        if (!found || found->isNull())
            continue;
        // One wrong kind rejects the whole choice, even after the other member was read.
        if (!found->isString())
            return std::nullopt;
        *field = found->asString();
    }
    return choice;
}

} // namespace zoetra
