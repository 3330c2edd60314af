/*
 * Compares two states of a project and condenses the difference into one `ProjectChange`, going
 * from coarse to fine: equal documents are skipped, and differing ones are taken apart into layers
 * and member keys. Scenes and layers are matched by id, so a layer that merely moved in its list
 * marks its document as changed but gets no entry of its own. `layerField` reads the result back
 * for a view that asks about one member.
 */
#include "app/model/ProjectChange.hpp"

#include "kit/core/project/Project.hpp"

#include <algorithm>
#include <map>

namespace zoetra {
namespace {

using Members = JSONValue::Object;

/// The keys of the members that differ between two objects, one that only one has included.
std::set<std::string> differingMembers(const Members& before, const Members& after)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : before)
        if (const auto found = after.find(key); found == after.end() || found->second != value)
            keys.insert(key);
    // Shared keys were compared above, so this pass adds just the new ones: from {x: 1, y: 2} to
    // {x: 1, z: 3} the first loop finds y and this one z.
    for (const auto& [key, value] : after)
        if (!before.contains(key))
            keys.insert(key);
    return keys;
}

/// What `read` takes of the items of two lists, paired by the items' ids:
/// each id's in list order.
template <typename Item, typename Read>
auto pairedById(const std::vector<Item>& before, const std::vector<Item>& after, Read read)
{
    using Value = decltype(read(before.front()));
    // Each side holds a list because an id may repeat; an id found on one side has an empty list
    // on the other.
    std::map<std::string, std::pair<std::vector<Value>, std::vector<Value>>> pairs;
    for (const Item& item : before)
        pairs[item.id].first.push_back(read(item));
    for (const Item& item : after)
        pairs[item.id].second.push_back(read(item));
    return pairs;
}

/// Notes each layer whose members differ between two lists of one document.
void noteLayers(ProjectChange& change, const std::optional<std::string>& sceneId,
                const std::vector<SceneDocument::Layer>& before, const std::vector<SceneDocument::Layer>& after)
{
    const auto members = [](const SceneDocument::Layer& layer) { return layer.toJSON().asObject(); };
    for (const auto& [id, lists] : pairedById(before, after, members)) {
        const auto& [was, is] = lists;
        std::set<std::string> fields;
        // Running to the longer list compares a surplus copy with an empty object: an id held once
        // before and twice after has every key of its second copy noted.
        for (std::size_t index = 0; index < std::max(was.size(), is.size()); ++index)
            fields.merge(differingMembers(index < was.size() ? was[index] : Members{},
                                          index < is.size() ? is[index] : Members{}));
        if (!fields.empty())
            change.layers.push_back({sceneId, id, std::move(fields)});
    }
}

const std::vector<SceneDocument::Layer>& wholeVideoLayers(const Project& project)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<SceneDocument::Layer> none;
    return project.timeline.layers ? *project.timeline.layers : none;
}

/// The layers of a scene's documents (one, unless the timeline lists the scene twice).
std::vector<SceneDocument::Layer> layersOf(const std::vector<const SceneDocument*>& documents)
{
    std::vector<SceneDocument::Layer> layers;
    for (const SceneDocument* document : documents)
        layers.insert(layers.end(), document->layers.begin(), document->layers.end());
    return layers;
}

} // namespace

ProjectChange ProjectChange::shownOver(const std::optional<Project>& before, const Project& after)
{
    ProjectChange change;
    // Set before the early return, so that a project just opened with music reports it too.
    change.music = (before ? before->music : std::nullopt) != after.music;
    if (!before || before->root != after.root) {
        change.opened = change.timeline = true;
        return change;
    }
    change.timeline = before->timeline != after.timeline;
    if (change.timeline)
        noteLayers(change, std::nullopt, wholeVideoLayers(*before), wholeVideoLayers(after));
    const auto document = [](const SceneDocument& scene) { return &scene; };
    const auto same = [](const SceneDocument* left, const SceneDocument* right) { return *left == *right; };
    for (const auto& [id, documents] : pairedById(before->scenes, after.scenes, document)) {
        const auto& [was, is] = documents;
        // This form of `equal` is false when the lengths differ, so a scene that came or went (1
        // against 0) is caught; `same` compares the documents, not their addresses.
        if (std::equal(was.begin(), was.end(), is.begin(), is.end(), same))
            continue;
        change.scenes.insert(id);
        noteLayers(change, id, layersOf(was), layersOf(is));
    }
    return change;
}

bool ProjectChange::layerField(const std::string& sceneId, const LayerRef& layer, std::string_view field) const
{
    if (opened)
        return true;
    // Unset and true both take the broad answer; a ref known to name a scene's layer goes on to
    // the exact match.
    if (layer.wholeVideo != std::optional(false))
        return project();
    return std::any_of(layers.begin(), layers.end(), [&](const Layer& changed) {
        return changed.sceneId == sceneId && changed.id == layer.id && changed.fields.contains(std::string(field));
    });
}

} // namespace zoetra
