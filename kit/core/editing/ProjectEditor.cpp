#include "kit/core/editing/ProjectEditor.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/editing/SceneEditor.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <algorithm>
#include <functional>

namespace zoetra::ProjectEditor {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view timelineFile = "timeline.json";

bool sameId(const OrderedJSON& element, std::string_view id)
{
    return element.isString() && unicode::canonicallyEqual(element.asString(), id);
}

/// The index of the id in the loaded order. Refuses ids that are not plain folder
/// names: they can never be a scene's, and must never become a path.
std::size_t loadedIndex(const Project& project, std::string_view id)
{
    const std::vector<std::string>& order = project.timeline.scenes;
    const auto found = std::find_if(order.begin(), order.end(),
                                    [&](const std::string& scene) { return unicode::canonicallyEqual(scene, id); });
    if (found == order.end() || !isSafePathComponent(id))
        throw EditError::unknownScene(std::string(id));
    return static_cast<std::size_t>(found - order.begin());
}

OrderedJSON readTimeline(const Project& project)
{
    return readOrderedDocument(project.root, std::string(timelineFile));
}

DocumentChange writeTimeline(const Project& project, const OrderedJSON& document)
{
    return writeProjectDocument(project.root, std::string(timelineFile), document.formatted());
}

/// Reads `timeline.json`, lets `change` edit its "scenes" array (empty when
/// missing or not an array), writes the array back and the file, always.
DocumentChange updateScenes(const Project& project, const std::function<void(OrderedJSON::Array&)>& change)
{
    OrderedJSON document = readTimeline(project);
    const OrderedJSON* current = document.find("scenes");
    OrderedJSON::Array scenes = current && current->isArray() ? current->asArray() : OrderedJSON::Array{};
    change(scenes);
    document.set("scenes", OrderedJSON(std::move(scenes)));
    return writeTimeline(project, document);
}

void insertAt(OrderedJSON::Array& scenes, long long index, const std::string& id)
{
    const auto position = std::clamp<long long>(index, 0, static_cast<long long>(scenes.size()));
    scenes.insert(scenes.begin() + static_cast<std::ptrdiff_t>(position), OrderedJSON(id));
}

void copyFolder(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        throw Error("Couldn't copy " + from.string() + " to " + to.string() + ": the destination already exists");
    if (!fs::is_directory(fs::symlink_status(from, error)))
        throw Error("Couldn't copy " + from.string() + ": it is not a folder");
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        throw Error("Couldn't copy " + from.string() + " to " + to.string() + ": " + error.message());
}

/// `id` when it can name a new scene's folder; throws otherwise.
std::string freeSceneID(const Project& project, const std::string& id)
{
    if (!isSafePathComponent(id))
        throw Error("\"" + id + "\" can't name a scene folder");
    const std::vector<std::string>& order = project.timeline.scenes;
    std::error_code error;
    const bool listed = std::any_of(order.begin(), order.end(),
                                    [&](const std::string& other) { return unicode::canonicallyEqual(other, id); });
    if (listed || fs::exists(fs::symlink_status(project.sceneDirectory(id), error)))
        throw Error("A scene \"" + id + "\" already exists");
    return id;
}

} // namespace

std::string nextSceneID(const Project& project, std::string_view prefix)
{
    const std::vector<std::string>& order = project.timeline.scenes;
    for (long long n = static_cast<long long>(order.size()) + 1;; ++n) {
        const std::string candidate = std::string(prefix) + "-" + numbers::integer(n);
        std::error_code error;
        const bool listed = std::any_of(order.begin(), order.end(),
                                        [&](const std::string& id) { return unicode::canonicallyEqual(id, candidate); });
        if (!listed && !fs::exists(fs::symlink_status(project.sceneDirectory(candidate), error)))
            return candidate;
    }
}

NewScene addScene(const Project& project, const std::string& name, const TimeSpan& duration,
                     const std::optional<std::string>& background, std::optional<long long> after,
                     const std::optional<std::string>& givenId)
{
    OrderedJSON::Members members{{"name", name}, {"duration", OrderedJSON::encoding(duration.toJSON())}};
    const std::string id = givenId ? freeSceneID(project, *givenId) : nextSceneID(project, "scene");
    members.insert(members.begin(), {"id", id});
    if (background)
        members.push_back({"background", *background});
    members.push_back({"layers", OrderedJSON(OrderedJSON::Array{})});
    members.push_back({"cues", OrderedJSON(OrderedJSON::Members{})});

    DocumentChange scene = DocumentChange::written(scenePaths::document(id), OrderedJSON(std::move(members)).formatted());
    writeProjectFile(project.root, scene.path, scene.text, ProjectFolder::Missing::create);
    DocumentChange timeline = updateScenes(project, [&](OrderedJSON::Array& scenes) {
        const auto end = static_cast<long long>(scenes.size());
        insertAt(scenes, after ? std::min(*after, end) + 1 : end, id);
    });
    return {id, {{std::move(scene), std::move(timeline)}, {}}};
}

NewScene duplicateScene(const std::string& id, const Project& project)
{
    const std::size_t index = loadedIndex(project, id);
    const std::string newId = nextSceneID(project, "scene");
    copyFolder(project.sceneDirectory(id), project.sceneDirectory(newId));
    const std::string copy = scenePaths::document(newId);
    const std::optional<std::string> named = SceneEditor::rewrite(project.root, copy, [&](SceneEditor& scene) {
        const OrderedJSON* name = scene.document().find("name");
        const std::string base = name && name->isString() ? name->asString() : id;
        scene.setSceneField("id", JSONValue(newId));
        scene.setSceneField("name", JSONValue(base + " copy"));
    });
    DocumentChanges written{{DocumentChange::written(copy, named ? *named : readDocumentBytes(project.root, copy))}, {}};
    written.written.push_back(updateScenes(
        project, [&](OrderedJSON::Array& scenes) { insertAt(scenes, static_cast<long long>(index) + 1, newId); }));
    return {newId, std::move(written)};
}

DocumentChanges deleteScene(const std::string& id, const Project& project)
{
    loadedIndex(project, id);
    if (project.timeline.scenes.size() < 2)
        throw EditError::lastScene();
    DocumentChange timeline = updateScenes(project, [&](OrderedJSON::Array& scenes) {
        std::erase_if(scenes, [&](const OrderedJSON& element) { return sameId(element, id); });
    });
    std::error_code ignored;
    fs::remove_all(project.sceneDirectory(id), ignored);
    return {{std::move(timeline)}, {scenePaths::document(id)}};
}

DocumentChanges moveScene(const std::string& id, long long index, const Project& project)
{
    loadedIndex(project, id);
    DocumentChange timeline = updateScenes(project, [&](OrderedJSON::Array& scenes) {
        const auto found = std::find_if(scenes.begin(), scenes.end(), [&](const OrderedJSON& element) { return sameId(element, id); });
        if (found == scenes.end())
            return;
        const OrderedJSON entry = *found;
        scenes.erase(found);
        const auto position = std::clamp<long long>(index, 0, static_cast<long long>(scenes.size()));
        scenes.insert(scenes.begin() + static_cast<std::ptrdiff_t>(position), entry);
    });
    return {{std::move(timeline)}, {}};
}

DocumentChanges setTransition(const std::string& id, const std::optional<Timeline::Transition>& transition,
                              const Project& project)
{
    loadedIndex(project, id);
    std::optional<OrderedJSON> entry;
    if (transition)
        entry = OrderedJSON::object({{"type", transition->type}, {"dur", OrderedJSON::encoding(transition->dur.toJSON())}});
    OrderedJSON document = readTimeline(project);
    const OrderedJSON* current = document.find("transitions");
    OrderedJSON transitions = current ? *current : OrderedJSON(OrderedJSON::Members{});
    transitions.set(id, entry);
    if (transitions.isObject() && transitions.asObject().empty())
        document.remove("transitions");
    else
        document.set("transitions", std::move(transitions));
    return {{writeTimeline(project, document)}, {}};
}

} // namespace zoetra::ProjectEditor
