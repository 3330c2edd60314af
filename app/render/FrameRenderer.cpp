#include "app/render/FrameRenderer.hpp"

#include "app/render/RenderError.hpp"
#include "kit/core/text/TextJoining.hpp"
#include "kit/core/text/Uuid.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/web/ChromiumPage.hpp"
#include "kit/web/WebPageError.hpp"
#include "kit/web/player/PlayerMessage.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include <QJsonArray>

#include <cmath>

namespace zoetra {

namespace {

/// The labels of a seekAndWait result that still holds frames back: an array of
/// texts with at least one element; anything else means the frame is ready.
std::vector<std::string> pendingHolds(const QJsonValue& result)
{
    if (!result.isArray() || result.toArray().isEmpty())
        return {};
    std::vector<std::string> labels;
    for (const QJsonValue& label : result.toArray()) {
        if (!label.isString())
            return {};
        labels.push_back(label.toString().toStdString());
    }
    return labels;
}

WebPage::Arguments sceneArguments(const ResolvedScene& scene)
{
    return {{QStringLiteral("module"), PlayerScripts::moduleUrl(scene.sceneId, makeUuidString())},
            {QStringLiteral("timing"), QString::fromStdString(PlayerScripts::sceneTiming(scene))}};
}

WebPage::Arguments videoArguments(const Project& project, const ResolvedVideo& video)
{
    QJsonArray entries;
    for (const ResolvedScene& scene : video.scenes)
        entries.append(PlayerScripts::videoEntry(scene, makeUuidString()));
    const std::string payload =
        PlayerScripts::videoPayload(project.timeline.width, project.timeline.height, project.timeline.fps, video.layers);
    return {{QStringLiteral("entries"), entries}, {QStringLiteral("payload"), QString::fromStdString(payload)}};
}

/// Hands `decoded` on to `frame`, or fails it (and sets `failed`) when the
/// browser gave no image.
QCoro::Task<void> requireImage(Completion<CapturedFrame> decoded, Completion<CapturedFrame> frame,
                               std::shared_ptr<bool> failed)
{
    try {
        const CapturedFrame captured = co_await decoded;
        if (captured.isNull())
            throw RenderError::snapshotFailed();
        frame.resolve(captured);
    } catch (...) {
        *failed = true;
        frame.fail(std::current_exception());
    }
}

/// The captured picture; only the exporter's pages keep a JPEG's samples in its place.
QImage pictureOf(const CapturedFrame& frame)
{
    if (frame.image.isNull())
        throw RenderError::snapshotFailed();
    return frame.image;
}

WebPage::Arguments timeArgument(double t)
{
    return {{QStringLiteral("t"), std::isfinite(t) ? t : 0.0}};
}

/// What a seekAndCompare answer says: the labels of the holds still pending,
/// and whether the frame may differ from the last capture (anything but a
/// plain false means it may).
struct SeekAnswer {
    std::vector<std::string> pending;
    bool changed = true;
};

SeekAnswer seekAnswer(const QJsonValue& result)
{
    const QJsonObject answer = result.toObject();
    const QJsonValue changed = answer.value(QStringLiteral("changed"));
    return {pendingHolds(answer.value(QStringLiteral("pending"))), !(changed.isBool() && !changed.toBool())};
}

} // namespace

FrameRenderer::FrameRenderer(int width, int height, double scale, PageFactory pages, SceneBuild build)
    : pages_(pages ? std::move(pages) : chromiumPages(nullptr)), build_(build ? std::move(build) : SceneBuild(buildScene)),
      size_(width, height),
      scale_(scale)
{
}

FrameRenderer::PageFactory FrameRenderer::chromiumPages(std::shared_ptr<ImageRecycler> recycler, bool jpegPlanes)
{
    return [recycler, jpegPlanes](QSize viewport, double scale) -> std::unique_ptr<WebPage> {
        ChromiumPage::Options options;
        options.viewport = viewport;
        options.scale = scale;
        options.capture = true;
        options.recycler = recycler;
        options.jpegPlanes = jpegPlanes;
        options.signsOfLife = true;
        return std::make_unique<ChromiumPage>(options);
    };
}

FrameRenderer::~FrameRenderer()
{
    // The page goes now, not when the event loop next runs: its browser starts
    // to stop at once.
    const std::unique_ptr<WebPage> page = std::move(page_);
    pageFailed(std::make_exception_ptr(WebPageError::browserStopped()));
}

QCoro::Task<std::vector<std::string>> FrameRenderer::buildScene(Project project, std::string sceneId)
{
    const SceneBuilder builder(SceneBuilder::defaultExecutable());
    const BuildResult result = co_await builder.build(sceneId, project.root);
    co_return result.errors;
}

QSize FrameRenderer::pixelSize(long long width, long long height, double scale)
{
    return QSize(static_cast<int>(std::round(scale * static_cast<double>(width))),
                 static_cast<int>(std::round(scale * static_cast<double>(height))));
}

QCoro::Task<void> FrameRenderer::prepare(Project project)
{
    const TaskGuard alive = alive_;
    if (page_)
        page_->schemeHandler().projectRoot = project.root;
    if (playerState_ == PlayerState::ready)
        co_return;
    const bool requested = playerState_ == PlayerState::idle;
    playerState_ = PlayerState::loading;
    if (requested) {
        try {
            page_ = pages_(size_, scale_);
        } catch (...) {
            playerState_ = PlayerState::idle;
            throw;
        }
        page_->schemeHandler().projectRoot = project.root;
        connect(page_.get(), &WebPage::messageReceived, this, &FrameRenderer::pageMessage);
        connect(page_.get(), &WebPage::crashed, this,
                [this] { pageFailed(std::make_exception_ptr(WebPageError::browserStopped())); });
        connect(page_.get(), &WebPage::rendererStopped, this,
                [this](RendererStop reason) { pageFailed(std::make_exception_ptr(RenderError::stopped(reason))); });
        openPlayer();
    }
    Completion<Done> ready;
    readyWaiters_.push_back(ready);
    co_await withTimeLimit(ready, readyTimeout, std::make_exception_ptr(RenderError::pageNotReady()), this);
    alive.check();
    if (requested) {
        try {
            co_await runInPage(PlayerScripts::setCaptureFlag);
        } catch (const std::exception&) {
        }
        alive.check();
    }
}

QCoro::Task<void> FrameRenderer::openPlayer()
{
    const TaskGuard guard = opening_.start();
    try {
        co_await page_->load(ZoetraSchemeHandler::playerPage());
    } catch (...) {
        // A page dropped meanwhile, or a renderer that is gone, has nothing left to fail.
        if (!guard.cancelled())
            pageFailed(std::current_exception());
    }
}

QCoro::Task<QJsonValue> FrameRenderer::runInPage(QString script, WebPage::Arguments arguments)
{
    try {
        co_return co_await page_->runScript(std::move(script), std::move(arguments));
    } catch (const PageStopped& stop) {
        throw RenderError::stopped(stop.reason());
    }
}

void FrameRenderer::pageFailed(std::exception_ptr error)
{
    lastCapture_.reset();
    loaded_.reset();
    auto waiters = std::exchange(readyWaiters_, {});
    for (auto& waiter : waiters)
        waiter.fail(error);
    if (playerState_ != PlayerState::idle) {
        playerState_ = PlayerState::idle;
        opening_.cancel();
        if (page_)
            page_.release()->deleteLater();
    }
}

void FrameRenderer::pageMessage(const QJsonValue& body)
{
    const auto message = PlayerMessage::parse(body);
    if (!message)
        return;
    if (std::holds_alternative<PlayerMessage::Ready>(message->value)) {
        playerState_ = PlayerState::ready;
        auto waiters = std::exchange(readyWaiters_, {});
        for (auto& waiter : waiters)
            waiter.resolve(Done{});
    } else if (const auto* error = std::get_if<PlayerMessage::Error>(&message->value)) {
        loaded_.reset();
        runtimeErrors_.push_back(error->text);
    }
}

void FrameRenderer::throwIfRuntimeError() const
{
    if (!runtimeErrors_.empty())
        throw RenderError::runtime(runtimeErrors_.front());
}

QCoro::Task<void> FrameRenderer::load(Project project, std::string sceneId, bool build)
{
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const auto found = std::find_if(video.scenes.begin(), video.scenes.end(),
                                    [&](const ResolvedScene& scene) { return scene.sceneId == sceneId; });
    if (found == video.scenes.end())
        throw RenderError::sceneNotFound(sceneId);
    const ResolvedScene scene = *found;
    const TaskGuard alive = alive_;
    co_await prepare(project);
    runtimeErrors_.clear();
    if (build) {
        const std::vector<std::string> errors = co_await build_(project, sceneId);
        alive.check();
        if (!errors.empty())
            throw RenderError::buildFailed(joined(errors, "\n"));
    }
    const std::optional<FileStamp> module = FileStamp::of(SceneBuilder::moduleOf(sceneId, project.root));
    const std::optional<LoadedScene> loading =
        module ? std::optional(LoadedScene{project.root, PlayerScripts::sceneTiming(scene), *module}) : std::nullopt;
    if (loading && loaded_ == loading) {
        scene_ = scene;
        co_return;
    }
    loaded_.reset();
    const WebPage::Arguments arguments = sceneArguments(scene);
    lastCapture_.reset();
    co_await runInPage(PlayerScripts::loadScene, arguments);
    alive.check();
    throwIfRuntimeError();
    scene_ = scene;
    loaded_ = loading;
}

QCoro::Task<void> FrameRenderer::loadVideo(Project project, ResolvedVideo video)
{
    const TaskGuard alive = alive_;
    co_await prepare(project);
    runtimeErrors_.clear();
    loaded_.reset();
    const WebPage::Arguments arguments = videoArguments(project, video);
    lastCapture_.reset();
    co_await runInPage(PlayerScripts::loadVideo, arguments);
    alive.check();
    throwIfRuntimeError();
    if (video.scenes.empty())
        scene_.reset();
    else
        scene_ = video.scenes.front();
}

QCoro::Task<QImage> FrameRenderer::capture(double t, WebPage::ImageFormat format)
{
    const Completion<CapturedFrame> frame = co_await snap(t, format);
    co_return pictureOf(co_await frame);
}

QCoro::Task<bool> FrameRenderer::seekForCapture(double t)
{
    const TaskGuard alive = alive_;
    runtimeErrors_.clear();
    const QJsonValue result =
        co_await runInPage(repeatStillFrames ? PlayerScripts::seekAndCompare : PlayerScripts::seekAndWait, timeArgument(t));
    alive.check();
    throwIfRuntimeError();
    const SeekAnswer answer = repeatStillFrames ? seekAnswer(result) : SeekAnswer{pendingHolds(result), true};
    if (!answer.pending.empty())
        throw RenderError::runtime(RenderError::delayRenderTimeout + joined(answer.pending, ", "));
    co_return answer.changed;
}

QCoro::Task<Completion<CapturedFrame>> FrameRenderer::snap(double t, WebPage::ImageFormat format)
{
    if (!scene_ || !page_)
        throw RenderError::sceneNotFound(RenderError::noneLoaded);
    const TaskGuard alive = alive_;
    const QSize pixels = pixelSize(scene_->width, scene_->height, scale_);
    // Whatever happens from here on, the page's last capture is the one below
    // or, when the frame is unchanged, the one kept.
    std::optional<Capture> last = std::exchange(lastCapture_, std::nullopt);
    const bool changed = co_await seekForCapture(t);
    if (!changed && last && last->pixels == pixels && last->format == format && !*last->failed) {
        lastCapture_ = last;
        co_return last->frame;
    }
    const Completion<CapturedFrame> decoding = co_await page_->snap(pixels, format);
    alive.check();
    Completion<CapturedFrame> frame;
    auto failed = std::make_shared<bool>(false);
    requireImage(decoding, frame, failed);
    if (repeatStillFrames)
        lastCapture_ = Capture{pixels, format, frame, failed};
    co_return frame;
}

QCoro::Task<QByteArray> FrameRenderer::capturePNG(double t)
{
    if (!scene_ || !page_)
        throw RenderError::sceneNotFound(RenderError::noneLoaded);
    const TaskGuard alive = alive_;
    const QSize pixels = pixelSize(scene_->width, scene_->height, scale_);
    // The page's last capture is this file from here on, which no snap repeats.
    lastCapture_.reset();
    co_await seekForCapture(t);
    const QByteArray png = co_await page_->capturePNG(pixels);
    alive.check();
    if (png.isEmpty())
        throw RenderError::snapshotFailed();
    co_return png;
}

} // namespace zoetra
