#include "app/preview/PreviewCoordinator.hpp"

#include "kit/core/Error.hpp"
#include "kit/support/TaskSleep.hpp"
#include "kit/web/player/PlayerMessage.hpp"
#include "kit/web/player/PlayerScripts.hpp"
#include "kit/web/player/SceneStop.hpp"
#include "kit/web/WebPageError.hpp"

#include <QJsonArray>

#include <type_traits>

namespace zoetra {
namespace {

/// The scene's timing text; "{}" when a time cannot be encoded.
QString previewTiming(const ResolvedScene& scene)
{
    try {
        return QString::fromStdString(PlayerScripts::sceneTiming(scene));
    } catch (const std::exception&) {
        return QStringLiteral("{}");
    }
}

/// The scene's entry in a whole-video load, tagged with its build version (0
/// for a scene never built).
QJsonObject previewVideoEntry(const ResolvedScene& scene, const std::map<std::string, int>& versions)
{
    const auto version = versions.find(scene.sceneId);
    const std::string tag = std::to_string(version == versions.end() ? 0 : version->second);
    try {
        return PlayerScripts::videoEntry(scene, tag);
    } catch (const std::exception&) {
        return QJsonObject{{QStringLiteral("module"), PlayerScripts::moduleUrl(scene.sceneId, tag)},
                           {QStringLiteral("timing"), QStringLiteral("{}")},
                           {QStringLiteral("start"), scene.start},
                           {QStringLiteral("transitionIn"), QJsonValue()}};
    }
}

/// The payload of a whole-video load: the first scene's size and rate (1920 ×
/// 1080 at 60 without a scene) and the whole-video layers; empty when it cannot
/// be encoded.
QString previewVideoPayload(const ResolvedVideo& video)
{
    const ResolvedScene* first = video.scenes.empty() ? nullptr : &video.scenes.front();
    const long long width = first ? first->width : 1920;
    const long long height = first ? first->height : 1080;
    const double fps = first ? first->fps : 60;
    try {
        return QString::fromStdString(PlayerScripts::videoPayload(width, height, fps, video.layers));
    } catch (const std::exception&) {
        return {};
    }
}

QCoro::Task<void> outcomeIgnored(QCoro::Task<QJsonValue> script)
{
    co_await std::move(script);
}

std::string failureText(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->description();
    return failure.what();
}

} // namespace

PreviewCoordinator::PreviewCoordinator(std::unique_ptr<WebPage> page, QObject* parent)
    : QObject(parent), page_(std::move(page))
{
    connect(page_.get(), &WebPage::messageReceived, this, &PreviewCoordinator::pageMessage);
    connect(page_.get(), &WebPage::navigationStarted, this, [this] { pageReady_ = false; });
    connect(page_.get(), &WebPage::rendererStopped, this,
            [this](RendererStop reason) { pageEnded(sceneStopped(reason)); });
    connect(page_.get(), &WebPage::crashed, this, [this] { pageEnded(std::string(pageCrashed)); });
    detach(page_->load(ZoetraSchemeHandler::playerPage()));
}

// The page is destroyed before QObject drops the coordinator's connections:
// they are cut first, so that nothing the page sends while it is taken down
// reaches a coordinator half gone.
PreviewCoordinator::~PreviewCoordinator()
{
    disconnect(page_.get(), nullptr, this, nullptr);
}

std::string PreviewCoordinator::sceneKey(const std::string& sceneId, int version)
{
    return sceneId + "@" + std::to_string(version);
}

std::string PreviewCoordinator::videoKey(const ResolvedVideo& video, const std::map<std::string, int>& versions)
{
    std::string key;
    for (const ResolvedScene& scene : video.scenes) {
        const auto version = versions.find(scene.sceneId);
        key += (key.empty() ? "" : ",") + scene.sceneId + "=" +
               std::to_string(version == versions.end() ? -1 : version->second);
    }
    return key;
}

void PreviewCoordinator::update(const PreviewState& state)
{
    page_->schemeHandler().projectRoot = state.projectRoot;
    if (state.video) {
        if (!videoMode_) {
            videoMode_ = true;
            call(PlayerScripts::setVideoFlag);
        }
        desiredVideo_ = state.video;
        syncVideo();
        return;
    }
    if (videoMode_)
        leaveVideo();
    desired_ = DesiredScene{state.scene,
                            state.buildSucceeded ? std::optional(state.buildVersion) : std::nullopt, state.playhead};
    sync();
    select(state.selectedLayer);
}

void PreviewCoordinator::sync()
{
    if (!pageReady_ || !desired_.scene || !desired_.version)
        return;
    const std::string key = sceneKey(desired_.scene->sceneId, *desired_.version);
    if (key == endedKey_)
        return;
    if (key != loadedKey_) {
        loadedKey_ = key;
        loadedTiming_ = desired_.scene;
        load(*desired_.scene, *desired_.version);
        return;
    }
    if (desired_.scene != loadedTiming_) {
        loadedTiming_ = desired_.scene;
        call(PlayerScripts::setTiming, {{QStringLiteral("timing"), previewTiming(*desired_.scene)}});
    }
    seekIfNeeded();
}

void PreviewCoordinator::load(const ResolvedScene& scene, int version)
{
    ++callsInFlight_;
    const double t = desired_.playhead;
    detach(runLoad(scene.sceneId,
                   {{QStringLiteral("module"), PlayerScripts::moduleUrl(scene.sceneId, std::to_string(version))},
                    {QStringLiteral("timing"), previewTiming(scene)},
                    {QStringLiteral("t"), t}},
                   t, alive_));
}

QCoro::Task<void> PreviewCoordinator::runLoad(std::string sceneId, WebPage::Arguments arguments, double t,
                                              TaskGuard guard)
{
    std::optional<std::string> failure;
    try {
        co_await page_->runScript(PlayerScripts::loadSceneAndSeek, std::move(arguments));
    } catch (const PageStopped&) {
        // The renderer's end has been reported already.
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    guard.check();
    if (failure)
        emit eventReported(PreviewEvent{PreviewEvent::RuntimeError{sceneId, std::string(loadFailed) + *failure}});
    callEnded(t);
}

void PreviewCoordinator::seekIfNeeded()
{
    if (videoMode_ || !pageReady_ || callsInFlight_ > 0)
        return;
    const double t = desired_.playhead;
    if (renderedTime_ == t)
        return;
    ++callsInFlight_;
    detach(runSeek(PlayerScripts::seek, {{QStringLiteral("t"), t}}, t, alive_));
}

QCoro::Task<void> PreviewCoordinator::runSeek(QString script, WebPage::Arguments arguments, double t, TaskGuard guard)
{
    try {
        co_await page_->runScript(script, std::move(arguments));
    } catch (const std::exception&) {
        // The next change of the wanted time tries again.
    }
    guard.check();
    callEnded(t);
}

void PreviewCoordinator::callEnded(double t)
{
    renderedTime_ = t;
    --callsInFlight_;
    if (videoMode_)
        seekVideoIfNeeded();
    else
        seekIfNeeded();
}

void PreviewCoordinator::syncVideo()
{
    if (!pageReady_ || !desiredVideo_)
        return;
    const std::string key = videoKey(desiredVideo_->video, desiredVideo_->versions);
    if (key == endedKey_)
        return;
    if (key == loadedVideoKey_ && loadedVideo_ == desiredVideo_->video) {
        seekVideoIfNeeded();
        return;
    }
    loadedVideoKey_ = key;
    loadedVideo_ = desiredVideo_->video;
    renderedTime_.reset();
    ++callsInFlight_;
    QJsonArray entries;
    for (const ResolvedScene& scene : desiredVideo_->video.scenes)
        entries.append(previewVideoEntry(scene, desiredVideo_->versions));
    const double t = desiredVideo_->time;
    detach(runSeek(PlayerScripts::loadVideoAndSeek,
                   {{QStringLiteral("entries"), entries},
                    {QStringLiteral("payload"), previewVideoPayload(desiredVideo_->video)},
                    {QStringLiteral("t"), t}},
                   t, alive_));
}

void PreviewCoordinator::seekVideoIfNeeded()
{
    if (!videoMode_ || !pageReady_ || callsInFlight_ > 0 || !desiredVideo_)
        return;
    const double t = desiredVideo_->time;
    if (renderedTime_ == t)
        return;
    ++callsInFlight_;
    detach(runSeek(PlayerScripts::seekVideo, {{QStringLiteral("t"), t}}, t, alive_));
}

// The scene's module is loaded again by the next update, though its key is unchanged.
void PreviewCoordinator::leaveVideo()
{
    videoMode_ = false;
    loadedVideoKey_.reset();
    loadedVideo_.reset();
    loadedKey_.reset();
    call(PlayerScripts::clearVideoFlag);
}

void PreviewCoordinator::playerReady()
{
    pageReady_ = true;
    loadedKey_.reset();
    loadedVideoKey_.reset();
    pushedSelection_.reset();
    if (!videoMode_) {
        sync();
        return;
    }
    call(PlayerScripts::setVideoFlag);
    syncVideo();
}

void PreviewCoordinator::select(const std::optional<LayerRef>& layer)
{
    if (!pageReady_ || (pushedSelection_ && *pushedSelection_ == layer))
        return;
    pushedSelection_ = layer;
    const bool named = layer && layer->wholeVideo;
    call(PlayerScripts::select,
         {{QStringLiteral("layer"), layer ? QJsonValue(QString::fromStdString(layer->id)) : QJsonValue()},
          {QStringLiteral("global"), named ? QJsonValue(*layer->wholeVideo) : QJsonValue()}});
}

void PreviewCoordinator::call(const QString& script, WebPage::Arguments arguments)
{
    // A page that is not ready would lose the call in its next load anyway.
    if (pageReady_)
        detach(outcomeIgnored(page_->runScript(script, std::move(arguments))));
}

void PreviewCoordinator::pageEnded(const std::string& message)
{
    endedKey_ = videoMode_ ? loadedVideoKey_ : loadedKey_;
    pageReady_ = false;
    if (desired_.scene)
        emit eventReported(PreviewEvent{PreviewEvent::RuntimeError{desired_.scene->sceneId, message}});
    detach(page_->load(ZoetraSchemeHandler::playerPage()));
}

void PreviewCoordinator::pageMessage(const QJsonValue& body)
{
    const std::optional<PlayerMessage> message = PlayerMessage::parse(body);
    if (!message)
        return;
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, PlayerMessage::Ready>) {
                playerReady();
            } else if constexpr (std::is_same_v<Value, PlayerMessage::Error>) {
                // The page's errors name no scene: they belong to the scene of scene mode.
                if (desired_.scene)
                    emit eventReported(PreviewEvent{PreviewEvent::RuntimeError{desired_.scene->sceneId, value.text}});
            } else {
                emit eventReported(PreviewEvent{value});
            }
        },
        message->value);
}

} // namespace zoetra
