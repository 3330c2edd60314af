#include "app/render/ChangedBuilds.hpp"

#include "kit/core/io/FileStamp.hpp"
#include "kit/support/SceneBuilder.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace zoetra {
namespace fs = std::filesystem;
namespace {

using Stamps = std::vector<std::optional<FileStamp>>;

/// What one successful build of a scene read, and how it stood.
struct LastBuild {
    std::string entry;
    /// The files the build read but its own entry, with the folders holding them.
    std::vector<fs::path> watched;
    Stamps stamps;
    std::optional<FileStamp> module;
    /// Whether every watched file stood still from before the build to after it.
    bool settled = false;
};

using LastBuilds = std::map<std::pair<fs::path, std::string>, LastBuild>;

Stamps stampsOf(const std::vector<fs::path>& paths)
{
    Stamps stamps;
    for (const fs::path& path : paths)
        stamps.push_back(FileStamp::of(path));
    return stamps;
}

/// The inputs to watch: each file read, and its folder, but the build folder's
/// own files (the entry is rewritten by every build, and compared by its text).
std::vector<fs::path> watchedOf(const std::vector<fs::path>& inputs, const fs::path& root)
{
    const fs::path buildFolder = SceneBuilder::moduleOf("", root).parent_path();
    std::set<fs::path> watched;
    for (const fs::path& input : inputs) {
        if (input.parent_path() == buildFolder)
            continue;
        watched.insert(input);
        watched.insert(input.parent_path());
    }
    return {watched.begin(), watched.end()};
}

/// Whether a file may have changed from `started` on: one changed in the same
/// tick of the file system's clock may have been read before or after.
bool changedDuring(const Stamps& stamps, std::int64_t started)
{
    return std::any_of(stamps.begin(), stamps.end(),
                       [started](const std::optional<FileStamp>& stamp) { return !stamp || stamp->changedSince(started); });
}

bool upToDate(const LastBuild& last, const std::string& entry, const fs::path& module)
{
    return last.settled && last.entry == entry && FileStamp::of(module) == last.module &&
           stampsOf(last.watched) == last.stamps;
}

QCoro::Task<std::vector<std::string>> buildIfChanged(std::shared_ptr<LastBuilds> lastBuilds,
                                                     std::shared_ptr<const SceneBuilding> builder, Project project,
                                                     std::string sceneId)
{
    const fs::path root = fs::absolute(project.root).lexically_normal();
    const auto key = std::make_pair(root, sceneId);
    const fs::path module = SceneBuilder::moduleOf(sceneId, root);
    const std::string entry = SceneBuilder::entrySource(sceneId, project);
    const auto found = lastBuilds->find(key);
    const std::optional<LastBuild> last = found == lastBuilds->end() ? std::nullopt : std::optional(found->second);
    if (last && upToDate(*last, entry, module))
        co_return std::vector<std::string>{};
    const std::int64_t started = FileStamp::now();
    const Stamps before = last ? stampsOf(last->watched) : Stamps{};

    const BuildResult result = co_await builder->build(sceneId, root);
    if (!result.succeeded() || result.inputs.empty()) {
        lastBuilds->erase(key);
        co_return result.errors;
    }
    LastBuild built{entry, watchedOf(result.inputs, root), {}, FileStamp::of(module), false};
    built.stamps = stampsOf(built.watched);
    built.settled = last && last->watched == built.watched && before == built.stamps &&
                    !changedDuring(built.stamps, started) && SceneBuilder::entrySource(sceneId, project) == entry;
    (*lastBuilds)[key] = std::move(built);
    co_return std::vector<std::string>{};
}

} // namespace

FrameRenderer::SceneBuild buildingChangesOnly(std::shared_ptr<const SceneBuilding> builder)
{
    return [lastBuilds = std::make_shared<LastBuilds>(), builder = std::move(builder)](Project project, std::string sceneId) {
        return buildIfChanged(lastBuilds, builder, std::move(project), std::move(sceneId));
    };
}

} // namespace zoetra
