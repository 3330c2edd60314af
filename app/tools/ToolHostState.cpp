#include "app/tools/ToolHostState.hpp"

#include "app/tools/ToolError.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/text/Numbers.hpp"

#include <chrono>
#include <system_error>

namespace zoetra {

std::filesystem::path rendersFolderOf(const std::filesystem::path& root) { return root / ".zoetra" / "renders"; }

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
    const std::filesystem::path folder = project.empty() ? *rendersFolder : rendersFolderOf(project);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileWriteError(folder, error.message());
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::filesystem::path file = folder / (baseName + "-" + numbers::integer(milliseconds.count()) + ".png");
    writeFileAtomically(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    return file.string();
}

} // namespace zoetra
