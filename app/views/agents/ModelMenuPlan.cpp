/*
 * Works out the contents of the model menu and the choice that follows a pick, from values alone
 * and with no state kept between calls. plan() decides between a flat model list and provider
 * submenus by counting the named providers, then takes the effort entries from the record of the
 * stored model. The picking functions replace one half of the stored choice and carry the other
 * half over, and their result can be fed back in as the next stored choice.
 */
#include "app/views/agents/ModelMenuPlan.hpp"

#include "kit/core/text/TextCase.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zoetra::modelMenuPlan {
namespace {

Choice modelChoice(const AgentModel& model, const AgentModelChoice& stored)
{
    return {model.name, model.id, stored.model == model.id};
}

/// Groups by provider (none is the empty title); titles compared by Unicode
/// scalar values after canonical composition, which UTF-8 byte order matches.
std::vector<ProviderMenu> providerMenus(const std::vector<AgentModel>& models, const AgentModelChoice& stored)
{
    // The map both merges and sorts: "é" written as one code point or as "e" plus a combining
    // accent gives the same key, hence one submenu, and iteration order is the menu order.
    std::map<std::string, ProviderMenu> byKey;
    for (const auto& model : models) {
        const std::string title = model.provider.value_or("");
        auto& menu = byKey[unicode::nfc(title)];
        // Within a merged group the last model's spelling becomes the title, since the key itself
        // is not shown.
        menu.title = title;
        menu.models.push_back(modelChoice(model, stored));
    }
    std::vector<ProviderMenu> menus;
    for (auto& [key, menu] : byKey)
        menus.push_back(std::move(menu));
    return menus;
}

std::size_t distinctProviders(const std::vector<AgentModel>& models)
{
    // Models without a provider are not counted, so one named provider plus some unnamed models
    // gives 1 and the menu stays flat.
    std::set<std::string> providers;
    for (const auto& model : models)
        if (model.provider)
            providers.insert(*model.provider);
    return providers.size();
}

std::vector<std::string> storedModelEfforts(const Inputs& inputs)
{
    if (!inputs.stored.model)
        return {};
    const auto model = std::find_if(inputs.models.begin(), inputs.models.end(),
                                    [&](const AgentModel& candidate) { return candidate.id == *inputs.stored.model; });
    // A stored id that is not in the list, as when no list is loaded, yields no efforts instead of
    // an error.
    return model == inputs.models.end() ? std::vector<std::string>{} : model->efforts;
}

} // namespace

Plan plan(const Inputs& inputs)
{
    Plan result;
    if (!inputs.agentID || *inputs.agentID == "custom")
        return result;
    result.visible = true;
    result.label = inputs.label;
    result.help = "The model " + inputs.agentName + " runs for your next message";
    // This is checked when no model is stored; a stored model missing from the list leaves every
    // model entry unchecked.
    result.models.push_back({"Default", std::nullopt, !inputs.stored.model});
    if (distinctProviders(inputs.models) < 2)
        for (const auto& model : inputs.models)
            result.models.push_back(modelChoice(model, inputs.stored));
    else
        result.providers = providerMenus(inputs.models, inputs.stored);
    const auto efforts = storedModelEfforts(inputs);
    if (!efforts.empty()) {
        result.efforts.push_back({"Default", std::nullopt, !inputs.stored.effort});
        // An effort kept from an earlier model that this one does not offer matches no entry, and
        // "Default" is then unchecked too.
        for (const auto& effort : efforts)
            result.efforts.push_back({capitalized(effort), effort, inputs.stored.effort == effort});
    }
    return result;
}

AgentModelChoice pickingModel(const AgentModelChoice& stored, std::optional<std::string> model)
{
    return {std::move(model), stored.effort};
}

AgentModelChoice pickingEffort(const AgentModelChoice& stored, std::optional<std::string> effort)
{
    return {stored.model, std::move(effort)};
}

std::string capitalized(const std::string& effort)
{
    std::string result;
    bool wordStart = true;
    for (const std::string& character : textcase::characters(effort)) {
        // Only a single-byte character can split words, so an accented letter counts as part of
        // its word. The cast matters because std::isalnum is undefined for negative char values.
        // For "x-high", "x" is raised, "-" is copied and sets wordStart, "h" is raised and "igh"
        // is lowered.
        const bool separator = character.size() == 1 && !std::isalnum(static_cast<unsigned char>(character[0]));
        result += separator ? character
                  : wordStart ? textcase::uppercased(character)
                              : textcase::lowercased(character);
        wordStart = separator;
    }
    return result;
}

} // namespace zoetra::modelMenuPlan
