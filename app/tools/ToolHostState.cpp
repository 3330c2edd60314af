#include "app/tools/ToolHostState.hpp"

#include "app/tools/RendersFolder.hpp"
#include "app/tools/ToolError.hpp"
#include "kit/core/io/AtomicFile.hpp"

#include <chrono>
#include <system_error>

namespace zoetra {
namespace {

std::int64_t millisecondsNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ToolHostState::ToolHostState(RenderQueue::MakeRenderer makeRenderer) : renders(std::move(makeRenderer)) {}

const ToolContext* ToolHostState::application() const { return context && context->owner ? &*context : nullptr; }

QCoro::Task<CallScene> ToolHostState::sceneOfCall(JSONValue arguments, ToolCallContext context) const
{
    if (const ToolContext* reading = application())
        co_await reading->takeInFolderChanges();
    // The application may have gone while the changes were taken in.
    const ToolContext* app = application();
    if (!app)
        throw ToolError::noProject();
    co_return CallScene::find(app->project(), app->video(), app->selectedSceneId(), arguments, context);
}

std::string ToolHostState::saveImage(const QByteArray& png, const std::string& baseName,
                                     const std::filesystem::path& project) const
{
    if (!rendersFolder)
        throw ToolError::noProject();
    const std::filesystem::path folder = project.empty() ? *rendersFolder : rendersFolder::of(project);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileWriteError(folder, error.message());
    const std::filesystem::path file = folder / rendersFolder::renderName(baseName, millisecondsNow());
    writeFileAtomically(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    return file.string();
}

std::int64_t ToolHostState::turnBegan(const std::filesystem::path& root)
{
    // Two turns started in the same millisecond are told apart.
    lastTurnStart_ = std::max(millisecondsNow(), lastTurnStart_ + 1);
    turns_[root.lexically_normal()].insert(lastTurnStart_);
    renders.turnBegan();
    rendersFolder::markTurn(rendersFolder::of(root), lastTurnStart_);
    return lastTurnStart_;
}

void ToolHostState::turnEnded(const std::filesystem::path& root, std::int64_t start)
{
    const auto project = turns_.find(root.lexically_normal());
    if (project != turns_.end()) {
        project->second.erase(start);
        if (project->second.empty())
            turns_.erase(project);
    }
    renders.turnEnded();
    pruneRenders(root);
}

void ToolHostState::pruneRenders(const std::filesystem::path& root) const
{
    const auto project = turns_.find(root.lexically_normal());
    rendersFolder::prune(rendersFolder::of(root), project == turns_.end() ? std::set<std::int64_t>{} : project->second);
}

} // namespace zoetra
