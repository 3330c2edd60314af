#include "app/tools/LoopbackToolHost.hpp"

#include "app/render/Bitmap.hpp"
#include "app/tools/EditorToolTexts.hpp"
#include "app/tools/EditorTools.hpp"
#include "app/tools/RendersFolder.hpp"
#include "app/tools/ToolArguments.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/PercentEncoding.hpp"
#include "kit/core/text/Uuid.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <system_error>

namespace zoetra {
namespace {

constexpr const char* toolServerName = "zoetra";
constexpr const char* inProjectCommandPath = ".zoetra/bin/zoetra";
constexpr const char* approvalTool = "approve";
/// What a query value keeps unencoded: the sub-delimiters but "&", "=" and "+", and ":", "@", "/", "?".
constexpr std::string_view queryValueKeeps = "!$'()*,;:@/?";
// The mode of `server.json`, which carries the token: other users of the machine must not read it.
constexpr auto ownerOnlyMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto executableByAll = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                            std::filesystem::perms::others_exec;

std::string loopbackAddress(std::uint16_t port) { return "http://127.0.0.1:" + numbers::integer(port); }

/// Throws `FileWriteError` for `path` when `error` is set.
void failWritingOn(const std::error_code& error, const std::filesystem::path& path)
{
    if (error)
        throw FileWriteError(path, error.message());
}

/// Puts a fresh copy of `command` at `destination`, executableByAll by everyone.
void installCommand(const std::filesystem::path& command, const std::filesystem::path& destination)
{
    // `copy_file` sets `error` anew, so only the copy's outcome decides whether this throws.
    // Removing first means the copy makes a new file instead of writing into one that may be
    // running.
    std::error_code error;
    std::filesystem::remove(destination, error); // a missing file is fine; a stale one goes
    std::filesystem::copy_file(command, destination, std::filesystem::copy_options::overwrite_existing, error);
    failWritingOn(error, destination);
    // `replace` sets exactly these bits, whatever mode the copy took over from its source.
    std::filesystem::permissions(destination, executableByAll, std::filesystem::perm_options::replace, error);
    failWritingOn(error, destination);
}

// Takes `project` and `scene` by value because the coroutine reads them after it has been
// suspended. `at` is a fraction of the scene's duration: 0.5 in a scene of 4 seconds asks for
// second 2, which is then clamped to the scene.
QCoro::Task<std::optional<QImage>> thumbnailOf(FrameRenderer* renderer, Project project, ResolvedScene scene, double at,
                                               int width)
{
    try {
        co_await renderer->load(project, scene.sceneId, false);
        const QImage frame = co_await renderer->capture(toolArguments::clampedTime(scene, at * scene.duration));
        co_return Bitmap::scaled(frame, width);
    } catch (const std::exception&) {
        // A failed load or capture becomes an empty result, so the caller of a thumbnail sees no
        // exception from rendering.
        co_return std::nullopt;
    }
}

/// Holds the state, and with it the queue, while the renderer starts.
QCoro::Task<void> warmRenderer(std::shared_ptr<ToolHostState> state, Project project)
{
    co_await state->renders.warmUp(std::move(project));
}

} // namespace

// The token is made once and stays the same for the host's life, so a project installed by an
// earlier host needs `install` again to learn the new one.
LoopbackToolHost::LoopbackToolHost(RenderQueue::MakeRenderer makeRenderer, std::filesystem::path command)
    : token_(makeUuidString()), state_(std::make_shared<ToolHostState>(std::move(makeRenderer))),
      command_(command.empty() ? ZoetraResources::root() / "cli" / "zoetra" : std::move(command))
{
}

// Defined here, where `HTTPServer` is complete; the header only declares it, and `unique_ptr`
// needs the full type to delete it.
LoopbackToolHost::~LoopbackToolHost() = default;

QCoro::Task<void> LoopbackToolHost::start(ToolContext context)
{
    // Replaced before the check below, so a second `start` gives the tools a new context while the
    // server, port and token stay as they are.
    state_->context.emplace(std::move(context));
    if (http_)
        co_return;
    const std::shared_ptr<const ToolServer> tools = std::make_shared<ToolServer>(
        editorTools(state_), token_, editorToolTexts::instructions,
        [state = state_](const QByteArray& png, const std::string& baseName, const std::filesystem::path& project) {
            return state->saveImage(png, baseName, project);
        });
    auto http = std::make_unique<HTTPServer>([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
    // Set before `start`, so that no request can arrive while heads go unchecked.
    http->checkHeadsWith([tools](const HTTPRequest& head) { return tools->checkHead(head); });
    // `http_` is assigned last: if starting throws, both members keep their initial values and a
    // later `start` can try again.
    port_ = http->start();
    http_ = std::move(http);
}

void LoopbackToolHost::install(const std::filesystem::path& root)
{
    if (port_ == 0)
        return;
    const std::filesystem::path hidden = root / ".zoetra";
    // The state holds one renders folder, that of the project installed last.
    state_->rendersFolder = rendersFolder::of(root);
    state_->pruneRenders(root);
    std::error_code error;
    std::filesystem::create_directories(hidden / "bin", error);
    failWritingOn(error, hidden / "bin");
    const JSONValue server = JSONValue::object({{"url", loopbackAddress(port_)}, {"token", token_}});
    writeProjectFile(root, ".zoetra/server.json", server.encoded(), ProjectFolder::Missing::create, ownerOnlyMode);
    installCommand(command_, hidden / "bin" / "zoetra");
}

std::optional<AgentTooling> LoopbackToolHost::tooling(const SessionScope& scope) const
{
    if (port_ == 0)
        return std::nullopt;
    // The key is encoded so that it stays one query value: "a&b" travels as "a%26b" and does not
    // begin a second parameter.
    const std::string address = loopbackAddress(port_) + "/mcp?scope=" + percentEncoded(scope.key(), queryValueKeeps);
    return AgentTooling(toolServerName, address, token_, inProjectCommandPath, approvalTool);
}

Hold LoopbackToolHost::holdForTurn(const std::filesystem::path& root)
{
    if (port_ == 0)
        return Hold();
    // Detached, so the turn does not wait for the browser. The renderer is warmed for the project
    // open in the application, whereas the turn is recorded for `root`.
    if (const ToolContext* app = state_->application(); app && app->project())
        detach(warmRenderer(state_, *app->project()));
    // The start time identifies the turn: the same value has to reach `turnEnded`. The weak
    // pointer keeps a `Hold` that outlives the host from keeping the state, and with it the
    // renderer, alive; its release then does nothing.
    const std::int64_t start = state_->turnBegan(root);
    return Hold([state = std::weak_ptr<ToolHostState>(state_), root, start] {
        if (const std::shared_ptr<ToolHostState> held = state.lock())
            held->turnEnded(root, start);
    });
}

QCoro::Task<std::optional<QImage>> LoopbackToolHost::thumbnail(Project project, std::string sceneId, double at, int width)
{
    // The scene is looked up before queueing, so an unknown id returns empty without waiting for
    // other renders or starting a renderer.
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const auto found = std::find_if(video.scenes.begin(), video.scenes.end(),
                                    [&sceneId](const ResolvedScene& scene) { return scene.sceneId == sceneId; });
    if (found == video.scenes.end())
        co_return std::nullopt;
    const std::shared_ptr<ToolHostState> state = state_; // the queue outlives this host if need be
    // The lambda is not a coroutine itself; it passes its captures by value to `thumbnailOf`,
    // whose own frame keeps them while the render is suspended.
    const RenderQueue::Job<std::optional<QImage>> job = [project, scene = *found, at, width](FrameRenderer* renderer) {
        return thumbnailOf(renderer, project, scene, at, width);
    };
    co_return co_await state->renders.run(project, job);
}

} // namespace zoetra
