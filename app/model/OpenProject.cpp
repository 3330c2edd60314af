#include "app/model/OpenProject.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/documents/LayerTypes.hpp"

#include <algorithm>
#include <array>

namespace zoetra {
namespace {

/// `brief.json` of the project, or none when it is missing or does not decode.
std::optional<Brief> readBrief(const std::filesystem::path& root)
{
    try {
        return Brief::parse(readDocumentBytes(root, std::string(Brief::fileName)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The storyboard a document's text holds; none when it does not decode.
std::optional<Storyboard> storyboardIn(const std::string& text)
{
    try {
        return Storyboard::decode(JSONValue::decode(text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

OpenProject::OpenProject(QObject* parent) : QObject(parent) {}

std::optional<std::filesystem::path> OpenProject::root() const
{
    return project_ ? std::optional(project_->root) : std::nullopt;
}

std::string OpenProject::sceneName(const std::string& sceneId) const
{
    if (!project_)
        return sceneId;
    for (const SceneDocument& scene : project_->scenes)
        if (scene.id == sceneId)
            return scene.name.value_or(sceneId);
    return sceneId;
}

std::optional<Timeline::Transition> OpenProject::transition(const std::string& sceneId) const
{
    if (!project_ || !project_->timeline.transitions)
        return std::nullopt;
    const auto& transitions = *project_->timeline.transitions;
    const auto found = transitions.find(sceneId);
    return found == transitions.end() ? std::nullopt : std::optional(found->second);
}

long long OpenProject::beatsPerBar() const
{
    const long long perBar =
        project_ && project_->timeline.tempo ? project_->timeline.tempo->beatsPerBar.value_or(4) : 4;
    return std::max(perBar, 1LL);
}

std::vector<std::string> OpenProject::resolvedSceneIds() const
{
    std::vector<std::string> ids;
    for (const ResolvedScene& scene : scenes_)
        ids.push_back(scene.sceneId);
    return ids;
}

OpenProject::AddableLayerTypes OpenProject::addableLayerTypes() const
{
    AddableLayerTypes types;
    for (const BuiltInLayerType& builtIn : builtInLayerTypes)
        types.builtIn.emplace_back(builtIn.name);
    for (const auto& [type, info] : layerTypes_)
        if (!builtInLayerType(type))
            types.project.push_back(type);
    return types;
}

OpenProject::Documents OpenProject::Documents::load(const std::filesystem::path& root)
{
    Project project = Project::load(root);
    return {std::move(project), Storyboard::load(root), readBrief(root)};
}

void OpenProject::reload(const std::filesystem::path& root)
{
    ++loads_;
    show(Documents::load(root));
    // What shows now is what the folder holds: a file that again holds bytes
    // the program once wrote (put back by Redo, say) is news from here on.
    ownWrites_.clear();
}

void OpenProject::apply(const DocumentChange& change) { apply(std::vector{change}); }

void OpenProject::apply(const std::vector<DocumentChange>& changes, const std::vector<std::string>& removed)
{
    if (!project_)
        return;
    if (std::optional<Documents> edited = withWrites(changes, removed)) {
        show(std::move(*edited));
    } else {
        try {
            reload(project_->root);
        } catch (const std::exception&) {
            // The file loop reports a project that no longer loads.
        }
    }
    for (const DocumentChange& change : changes)
        ownWrites_.note(change.path, change.text);
    for (const std::string& path : removed)
        ownWrites_.noteRemoved(path);
}

std::optional<OpenProject::Documents> OpenProject::withWrites(const std::vector<DocumentChange>& changes,
                                                                  const std::vector<std::string>& removed) const
{
    Documents edited{*project_, storyboard_, brief_};
    std::map<std::string, SceneDocument> scenes;
    std::optional<Timeline> timeline;
    std::optional<AudioAnalysis> music;
    try {
        for (const DocumentChange& change : changes) {
            if (change.path == Storyboard::fileName) {
                edited.storyboard = storyboardIn(change.text);
                continue;
            }
            const JSONValue json = JSONValue::decode(change.text, JSONValue::DuplicateKeys::keepFirst);
            if (change.sceneId)
                scenes.insert_or_assign(*change.sceneId, SceneDocument::fromJSON(json));
            else if (change.path == "timeline.json")
                timeline = Timeline::fromJSON(json);
            else if (change.path == "audio.json")
                music = AudioAnalysis::fromJSON(json);
            else
                return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    Project& project = edited.project;
    if (timeline && !project.replaceTimeline(std::move(*timeline), scenes))
        return std::nullopt;
    for (auto& [sceneId, document] : scenes)
        if (!project.replaceScene(sceneId, std::move(document)))
            return std::nullopt;
    const auto gone = [&](std::string_view path) { return std::find(removed.begin(), removed.end(), path) != removed.end(); };
    if (music || gone("audio.json"))
        project.setMusic(std::move(music));
    if (gone(Storyboard::fileName))
        edited.storyboard = std::nullopt;
    return edited;
}

bool OpenProject::holdsOwnWrite(const std::string& path) const
{
    return project_ && ownWrites_.holdsOwnWrite(project_->root, path);
}

void OpenProject::show(Documents documents)
{
    Project& loaded = documents.project;
    if (!project_ || project_->root != loaded.root)
        ownWrites_.clear();
    ProjectChange change = ProjectChange::shownOver(project_, loaded);
    change.storyboard = documents.storyboard != storyboard_;
    change.brief = documents.brief != brief_;
    change.loadError = loadError_.has_value();
    if (change.project()) {
        ResolvedVideo resolved = loaded.resolver().resolveVideo(loaded.scenes);
        scenes_ = resolved.scenes;
        timingIssues_ = resolved.issues;
        video_ = std::move(resolved);
        project_ = std::move(loaded);
    }
    storyboard_ = std::move(documents.storyboard);
    brief_ = std::move(documents.brief);
    loadError_ = std::nullopt;
    if (change.any())
        emit changed(change);
    emit reloaded(change.music);
}

void OpenProject::reportLoadFailure(std::string message)
{
    if (message == loadError_)
        return;
    loadError_ = std::move(message);
    emit changed({.loadError = true});
}

void OpenProject::dismissLoadError()
{
    if (!loadError_)
        return;
    loadError_ = std::nullopt;
    emit changed({.loadError = true});
}

void OpenProject::noteLayerTypes(std::map<std::string, LayerTypeInfo> types)
{
    if (types == layerTypes_)
        return;
    layerTypes_ = std::move(types);
    emit changed({.layerTypes = true});
}

} // namespace zoetra
