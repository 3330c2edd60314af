#include "kit/web/ChromiumPage.hpp"

#include "kit/web/BrowserSwitches.hpp"
#include "kit/web/RendererProcesses.hpp"
#include "kit/web/ScreenshotDecoding.hpp"
#include "kit/web/WebPageError.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QCoro/QCoroTimer>

#include <cmath>

namespace zoetra {

namespace {

const QString browserHost = QString::fromLatin1("zoetra.invalid");
const QString bindingName = QString::fromLatin1("__zoetraPost");
constexpr auto fastFrameInterval = std::chrono::milliseconds(4);
constexpr auto slowFrameInterval = std::chrono::milliseconds(100);
constexpr int screenshotAttempts = 3;

QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

/// The text of a thrown or rejected value, without its stack.
std::string exceptionText(const QJsonObject& details)
{
    const QJsonObject exception = details.value(QString::fromLatin1("exception")).toObject();
    QString text = exception.value(QString::fromLatin1("description")).toString();
    if (text.isEmpty() && exception.contains(QString::fromLatin1("value"))) {
        const QJsonValue value = exception.value(QString::fromLatin1("value"));
        text = value.isString() ? value.toString()
                                : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
    if (text.isEmpty())
        text = details.value(QString::fromLatin1("text")).toString();
    const qsizetype stack = text.indexOf(QString::fromLatin1("\n    at "));
    return (stack >= 0 ? text.left(stack) : text).toStdString();
}

QJsonValue parseMessage(const QString& payload)
{
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + payload.toUtf8() + "]");
    return wrapped.isArray() && wrapped.array().size() == 1 ? wrapped.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

QJsonObject targetParams(const QJsonValue& browserContext, QSize viewport, bool capture)
{
    return object({{QString::fromLatin1("url"), QString::fromLatin1("about:blank")},
                   {QString::fromLatin1("browserContextId"), browserContext},
                   {QString::fromLatin1("width"), viewport.width()},
                   {QString::fromLatin1("height"), viewport.height()},
                   {QString::fromLatin1("enableBeginFrameControl"), capture}});
}

QJsonObject attachParams(const QString& targetId)
{
    return object({{QString::fromLatin1("targetId"), targetId}, {QString::fromLatin1("flatten"), true}});
}

/// The commands that prepare an attached page, in order.
std::vector<std::pair<QString, QJsonObject>> pageSetUpCommands(QSize viewport, double scale, const QString& userAgent)
{
    const QJsonObject pattern{{QString::fromLatin1("urlPattern"), QString::fromLatin1("*")},
                              {QString::fromLatin1("requestStage"), QString::fromLatin1("Request")}};
    const QJsonObject transparent{{QString::fromLatin1("r"), 0}, {QString::fromLatin1("g"), 0},
                                  {QString::fromLatin1("b"), 0}, {QString::fromLatin1("a"), 0}};
    std::vector<std::pair<QString, QJsonObject>> commands{
        {QString::fromLatin1("Fetch.enable"), object({{QString::fromLatin1("patterns"), QJsonArray{pattern}}})},
        {QString::fromLatin1("Runtime.addBinding"), object({{QString::fromLatin1("name"), bindingName}})},
        {QString::fromLatin1("Runtime.enable"), {}},
        {QString::fromLatin1("Page.enable"), {}},
        // For the renderer's crash.
        {QString::fromLatin1("Inspector.enable"), {}},
        // For the document's answer and the bytes taken in: no bodies are kept for the protocol.
        {QString::fromLatin1("Network.enable"), object({{QString::fromLatin1("maxTotalBufferSize"), 0}})},
        {QString::fromLatin1("Page.addScriptToEvaluateOnNewDocument"),
         object({{QString::fromLatin1("source"),
                  messageBridgeScript(QString::fromLatin1("(text) => window.") + bindingName + QString::fromLatin1("(text)"))}})},
        // Laid out at the viewport's size and drawn `scale` times as large onto
        // a surface of that many pixels: a frame's screenshot has its pixel size
        // at once (the browser's frames keep the surface's size whatever the
        // device scale factor, which would only blur a frame scaled afterwards).
        {QString::fromLatin1("Emulation.setDeviceMetricsOverride"),
         object({{QString::fromLatin1("width"), viewport.width()},
                 {QString::fromLatin1("height"), viewport.height()},
                 {QString::fromLatin1("deviceScaleFactor"), 1},
                 {QString::fromLatin1("scale"), scale},
                 {QString::fromLatin1("dontSetVisibleSize"), true},
                 {QString::fromLatin1("mobile"), false}})},
        {QString::fromLatin1("Emulation.setVisibleSize"),
         object({{QString::fromLatin1("width"), static_cast<int>(std::lround(scale * viewport.width()))},
                 {QString::fromLatin1("height"), static_cast<int>(std::lround(scale * viewport.height()))}})},
        {QString::fromLatin1("Emulation.setDefaultBackgroundColorOverride"), object({{QString::fromLatin1("color"), transparent}})},
    };
    if (!userAgent.isEmpty())
        commands.emplace_back(QString::fromLatin1("Emulation.setUserAgentOverride"),
                              object({{QString::fromLatin1("userAgent"), userAgent}}));
    return commands;
}

QJsonObject callParams(const QString& body, const WebPage::Arguments& arguments, int world)
{
    QStringList names;
    QJsonArray values;
    for (const auto& [name, value] : arguments) {
        names << name;
        values.append(object({{QString::fromLatin1("value"), value.isUndefined() ? QJsonValue() : value}}));
    }
    const QString function = QString::fromLatin1("async function(") + names.join(QString::fromLatin1(", ")) +
                             QString::fromLatin1(") {\n") + body + QString::fromLatin1("\n}");
    return object({{QString::fromLatin1("functionDeclaration"), function},
                   {QString::fromLatin1("executionContextId"), world},
                   {QString::fromLatin1("arguments"), values},
                   {QString::fromLatin1("awaitPromise"), true},
                   {QString::fromLatin1("returnByValue"), true}});
}

QJsonObject isolatedWorldParams(const QString& frameId)
{
    return object({{QString::fromLatin1("frameId"), frameId}, {QString::fromLatin1("worldName"), QString::fromLatin1("zoetra")}});
}

/// PNG captures are compressed for speed: a larger file for less of the browser's time.
QJsonObject screenshotParams(WebPage::ImageFormat format, int jpegQuality, bool fromSurface)
{
    QJsonObject screenshot{{QString::fromLatin1("format"),
                            format == WebPage::ImageFormat::png ? QString::fromLatin1("png") : QString::fromLatin1("jpeg")}};
    if (format == WebPage::ImageFormat::jpeg)
        screenshot.insert(QString::fromLatin1("quality"), jpegQuality);
    else
        screenshot.insert(QString::fromLatin1("optimizeForSpeed"), true);
    if (fromSurface)
        screenshot.insert(QString::fromLatin1("fromSurface"), true);
    return screenshot;
}

/// Whether a beginFrame reply holds a screenshot. One of megabytes surely does,
/// and is not read here; only a short one is.
bool holdsScreenshot(const QByteArray& reply)
{
    if (reply.size() >= DevToolsConnection::parsedReplyBytes)
        return true;
    const QJsonObject result = QJsonDocument::fromJson(reply).object().value(QString::fromLatin1("result")).toObject();
    return result.value(QString::fromLatin1("screenshotData")).isString();
}

/// Hands the outcome of `call` on to `outcome`.
QCoro::Task<void> settle(QCoro::Task<QJsonObject> call, Completion<QJsonObject> outcome)
{
    try {
        outcome.resolve(co_await std::move(call));
    } catch (...) {
        outcome.fail(std::current_exception());
    }
}

} // namespace

ChromiumPage::ChromiumPage(Options options, QObject* parent) : WebPage(parent), options_(std::move(options))
{
    options_.browser.beginFrameControl = options_.capture;
    if (!options_.outsideRequests)
        options_.browser.extraArguments << QString::fromLatin1("--host-resolver-rules=MAP * ~NOTFOUND")
                                        << browserSwitches::noPeerConnections();
    options_.browser.extraArguments << browserSwitches::javaScriptHeapLimit(options_.renderers.memoryBytes);
    browser_ = std::make_unique<DevToolsConnection>(options_.browser);
    RendererWatch::Ping signOfLife;
    if (options_.signsOfLife)
        signOfLife = [this](std::function<void()> answered) { askForSignOfLife(std::move(answered)); };
    watch_ = std::make_unique<RendererWatch>(
        // The renderers are children of the browser's zygote: only the
        // browser's own tree is looked through.
        options_.renderers, [browser = browser_->processId()] { return rendererProcesses::under(browser); },
        options_.timers, std::move(signOfLife));
    connect(watch_.get(), &RendererWatch::stopped, this, &ChromiumPage::rendererEnded);
    connect(browser_.get(), &DevToolsConnection::eventReceived, this, &ChromiumPage::handleEvent);
    connect(browser_.get(), &DevToolsConnection::browserStopped, this, [this] {
        // Its process group's number may go to another program now.
        watch_.reset();
        mainWorldArrived_.fail(std::make_exception_ptr(WebPageError::browserStopped()));
        emit crashed();
    });
    setUp();
}

ChromiumPage::~ChromiumPage()
{
    // The browser stops when its connection goes, after this page's other
    // members: its signals must not reach them any more.
    browser_->disconnect(this);
    // Operations waiting for the set-up or for a document's world end now.
    const auto stopped = std::make_exception_ptr(WebPageError::browserStopped());
    setUpDone_.fail(stopped);
    mainWorldArrived_.fail(stopped);
}

QUrl ChromiumPage::browserUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String(ZoetraSchemeHandler::scheme))
        return url;
    QUrl mapped = url;
    mapped.setScheme(QString::fromLatin1("https"));
    mapped.setHost(browserHost);
    return mapped;
}

QUrl ChromiumPage::zoetraUrl(const QUrl& browserUrl)
{
    QUrl mapped = browserUrl;
    mapped.setScheme(QString::fromLatin1(ZoetraSchemeHandler::scheme));
    mapped.setHost(QString::fromLatin1("app"));
    return mapped;
}

QCoro::Task<void> ChromiumPage::setUp()
{
    const TaskGuard page = alive_;
    try {
        const QJsonObject context = co_await browser_->call(QString::fromLatin1("Target.createBrowserContext"));
        page.check();
        const QJsonObject target = co_await browser_->call(
            QString::fromLatin1("Target.createTarget"),
            targetParams(context.value(QString::fromLatin1("browserContextId")), options_.viewport, options_.capture));
        page.check();
        targetId_ = target.value(QString::fromLatin1("targetId")).toString();
        const QJsonObject attached = co_await browser_->call(
            QString::fromLatin1("Target.attachToTarget"),
            attachParams(targetId_));
        page.check();
        session_ = attached.value(QString::fromLatin1("sessionId")).toString();

        const auto commands = pageSetUpCommands(options_.viewport, options_.scale, options_.userAgent);
        for (const auto& [method, params] : commands) {
            co_await browser_->call(method, params, session_);
            page.check();
        }
        setUpDone_.resolve(Done{});
    } catch (...) {
        if (!page.cancelled())
            setUpDone_.fail(std::current_exception());
    }
}

QCoro::Task<void> ChromiumPage::ready()
{
    co_await setUpDone_;
}

void ChromiumPage::resetMainWorld()
{
    mainWorld_.reset();
    if (mainWorldArrived_.isDone())
        mainWorldArrived_ = Completion<int>();
}

QCoro::Task<int> ChromiumPage::mainWorld()
{
    if (stopped_)
        std::rethrow_exception(stopped_);
    if (mainWorld_)
        co_return *mainWorld_;
    co_return co_await withTimeLimit(mainWorldArrived_, options_.scriptTimeout,
                                     std::make_exception_ptr(WebPageError::scriptTimedOut()), this);
}

void ChromiumPage::handleEvent(const QString& method, const QJsonObject& params, const QString& sessionId)
{
    if (sessionId != session_ || session_.isEmpty())
        return;
    if (method == QLatin1String("Fetch.requestPaused")) {
        answerRequest(params);
    } else if (method == QLatin1String("Page.javascriptDialogOpening")) {
        dismissDialog(params);
    } else if (method == QLatin1String("Runtime.bindingCalled")) {
        if (params.value(QString::fromLatin1("name")).toString() != bindingName)
            return;
        const QJsonValue body = parseMessage(params.value(QString::fromLatin1("payload")).toString());
        if (!body.isUndefined())
            emit messageReceived(body);
    } else if (method == QLatin1String("Runtime.executionContextCreated")) {
        const QJsonObject context = params.value(QString::fromLatin1("context")).toObject();
        const QJsonObject aux = context.value(QString::fromLatin1("auxData")).toObject();
        if (!aux.value(QString::fromLatin1("isDefault")).toBool() || aux.value(QString::fromLatin1("frameId")).toString() != targetId_)
            return;
        resetMainWorld();
        mainWorld_ = context.value(QString::fromLatin1("id")).toInt();
        mainWorldArrived_.resolve(*mainWorld_);
    } else if (method == QLatin1String("Runtime.executionContextDestroyed")) {
        if (mainWorld_ && params.value(QString::fromLatin1("executionContextId")).toInt() == *mainWorld_)
            resetMainWorld();
    } else if (method == QLatin1String("Runtime.executionContextsCleared")) {
        resetMainWorld();
    } else if (method == QLatin1String("Network.responseReceived")) {
        if (params.value(QString::fromLatin1("type")).toString() != QLatin1String("Document") ||
            params.value(QString::fromLatin1("frameId")).toString() != targetId_)
            return;
        const QJsonObject response = params.value(QString::fromLatin1("response")).toObject();
        documentResponse_ = DocumentResponse{response.value(QString::fromLatin1("status")).toInt(),
                                             response.value(QString::fromLatin1("remoteIPAddress")).toString()};
    } else if (method == QLatin1String("Network.dataReceived")) {
        if (options_.outsideRequests)
            takeIn(params.value(QString::fromLatin1("requestId")).toString(),
                   params.value(QString::fromLatin1("dataLength")).toInteger());
    } else if (method == QLatin1String("Page.loadEventFired")) {
        frames_->documentLoading = false;
        documentWork_.reset();
        emit loadFinished();
    } else if (method == QLatin1String("Inspector.targetCrashed")) {
        // After the page's own end of its renderer, the crash is that end.
        if (!stopped_)
            rendererEnded(RendererStop::crashed);
    } else if (method == QLatin1String("Page.frameStartedLoading")) {
        if (params.value(QString::fromLatin1("frameId")).toString() == targetId_)
            emit navigationStarted();
    }
}

// The answers to the browser below are fire-and-forget: one whose page went away
// fails on the browser's side.

void ChromiumPage::answerRequest(const QJsonObject& params)
{
    const QJsonValue requestId = params.value(QString::fromLatin1("requestId"));
    const QUrl url(params.value(QString::fromLatin1("request")).toObject().value(QString::fromLatin1("url")).toString());
    const bool local = url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("blob");
    // Audio and video say nothing of a site's design, and stream without end.
    const auto allowedOutside = [&] {
        return options_.outsideRequests &&
               params.value(QString::fromLatin1("resourceType")).toString() != QLatin1String("Media") &&
               ++outsideRequests_ <= options_.intake.requests;
    };
    if (url.scheme() == QLatin1String("https") && url.host() == browserHost)
        serveFromScheme(requestId, url);
    else if (local || allowedOutside())
        browser_->call(QString::fromLatin1("Fetch.continueRequest"), object({{QString::fromLatin1("requestId"), requestId}}), session_);
    else
        browser_->call(QString::fromLatin1("Fetch.failRequest"),
                       object({{QString::fromLatin1("requestId"), requestId},
                               {QString::fromLatin1("errorReason"), QString::fromLatin1("BlockedByClient")}}),
                       session_);
}

void ChromiumPage::serveFromScheme(const QJsonValue& requestId, const QUrl& url)
{
    const ZoetraSchemeHandler::Response response = schemeHandler_.respond(zoetraUrl(url));
    QJsonArray headers;
    for (const auto& [name, value] : response.headers)
        headers.append(object({{QString::fromLatin1("name"), QString::fromLatin1(name)}, {QString::fromLatin1("value"), QString::fromLatin1(value)}}));
    browser_->call(QString::fromLatin1("Fetch.fulfillRequest"),
                   object({{QString::fromLatin1("requestId"), requestId},
                           {QString::fromLatin1("responseCode"), response.status},
                           {QString::fromLatin1("responseHeaders"), headers},
                           {QString::fromLatin1("body"), QString::fromLatin1(response.body.toBase64())}}),
                   session_);
}

void ChromiumPage::dismissDialog(const QJsonObject& params)
{
    const bool leavingPage = params.value(QString::fromLatin1("type")).toString() == QLatin1String("beforeunload");
    browser_->call(QString::fromLatin1("Page.handleJavaScriptDialog"), object({{QString::fromLatin1("accept"), leavingPage}}),
                   session_);
}

QCoro::Task<void> ChromiumPage::load(QUrl url)
{
    const TaskGuard page = alive_;
    co_await ready();
    page.check();
    QJsonObject params;
    params.insert(QString::fromLatin1("url"), browserUrl(url).toString());
    // Scripts from now on belong to the new document: they wait for its world.
    resetMainWorld();
    documentResponse_.reset();
    documentWork_.reset();
    if (watch_)
        documentWork_.emplace(watch_->working());
    const auto frames = frames_;
    frames->documentLoading = true;
    wakePump();
    QJsonObject result;
    try {
        result = co_await pageCall(
            QString::fromLatin1("Page.navigate"), params, options_.navigationTimeout,
            std::make_exception_ptr(WebPageError::navigation(url.toString().toStdString(), "no answer in time")));
    } catch (...) {
        frames->documentLoading = false;
        if (!page.cancelled())
            documentWork_.reset();
        throw;
    }
    page.check();
    const QString error = result.value(QString::fromLatin1("errorText")).toString();
    if (!error.isEmpty()) {
        frames->documentLoading = false;
        documentWork_.reset();
        throw WebPageError::navigation(url.toString().toStdString(), error.toStdString());
    }
}

QCoro::Task<QJsonValue> ChromiumPage::runScript(QString body, Arguments arguments)
{
    const TaskGuard page = alive_;
    co_await ready();
    page.check();
    const int world = co_await mainWorld();
    page.check();
    const QJsonObject params = callParams(body, arguments, world);
    co_return co_await callFunction(params);
}

QCoro::Task<QJsonValue> ChromiumPage::runIsolatedScript(QString body, Arguments arguments)
{
    const TaskGuard page = alive_;
    co_await ready();
    page.check();
    const QJsonObject worldParams = isolatedWorldParams(targetId_);
    const QJsonObject world = co_await pageCall(
        QString::fromLatin1("Page.createIsolatedWorld"), worldParams, options_.scriptTimeout,
        std::make_exception_ptr(WebPageError::scriptTimedOut()));
    page.check();
    const QJsonObject params = callParams(body, arguments, world.value(QString::fromLatin1("executionContextId")).toInt());
    co_return co_await callFunction(params);
}

QCoro::Task<QJsonValue> ChromiumPage::callFunction(QJsonObject params)
{
    const std::optional<RunningJobs::Mark> working = watchedWork();
    const auto frames = frames_;
    ++frames->scriptsRunning;
    wakePump();
    QJsonObject result;
    try {
        result = co_await pageCall(QString::fromLatin1("Runtime.callFunctionOn"), params, options_.scriptTimeout,
                                   std::make_exception_ptr(WebPageError::scriptTimedOut()));
    } catch (...) {
        --frames->scriptsRunning;
        throw;
    }
    --frames->scriptsRunning;
    if (result.contains(QString::fromLatin1("exceptionDetails")))
        throw ScriptError(exceptionText(result.value(QString::fromLatin1("exceptionDetails")).toObject()));
    co_return result.value(QString::fromLatin1("result")).toObject().value(QString::fromLatin1("value"));
}

QCoro::Task<QJsonObject> ChromiumPage::pageCall(QString method, QJsonObject params, std::chrono::milliseconds timeout,
                                                std::exception_ptr onTimeout)
{
    if (stopped_)
        std::rethrow_exception(stopped_);
    const Completion<QJsonObject> outcome;
    std::erase_if(pageCalls_, [](const Completion<QJsonObject>& call) { return call.isDone(); });
    pageCalls_.push_back(outcome);
    settle(browser_->callWithTimeout(std::move(method), std::move(params), session_, timeout, std::move(onTimeout)),
           outcome);
    co_return co_await outcome;
}

void ChromiumPage::takeIn(const QString& request, std::int64_t bytes)
{
    bytesTakenIn_ += bytes;
    const std::int64_t response = bytesOfResponse_[request] += bytes;
    if (!stopped_ && watch_ && (response > options_.intake.responseBytes || bytesTakenIn_ > options_.intake.totalBytes))
        watch_->end(RendererStop::tooMuchData);
}

std::optional<RunningJobs::Mark> ChromiumPage::watchedWork()
{
    return watch_ ? std::optional(watch_->working()) : std::nullopt;
}

void ChromiumPage::rendererEnded(RendererStop reason)
{
    stopped_ = std::make_exception_ptr(PageStopped(reason));
    mainWorldArrived_.fail(stopped_);
    for (const Completion<QJsonObject>& call : std::exchange(pageCalls_, {}))
        call.fail(stopped_);
    emit rendererStopped(reason);
}

QCoro::Task<void> ChromiumPage::askForSignOfLife(std::function<void()> answered)
{
    const TaskGuard page = alive_;
    if (session_.isEmpty() || stopped_) {
        answered();
        co_return;
    }
    // Outlives the answer limit, so that the watch alone judges a late answer.
    const std::chrono::milliseconds late = 2 * options_.renderers.answerLimit;
    QJsonObject trivial;
    trivial.insert(QString::fromLatin1("expression"), QString::fromLatin1("0"));
    try {
        co_await browser_->callWithTimeout(QString::fromLatin1("Runtime.evaluate"), trivial, session_, late,
                                           std::make_exception_ptr(WebPageError::scriptTimedOut()));
    } catch (const std::exception&) {
        // An answer all the same; one that came too late has been judged already.
    }
    if (!page.cancelled())
        answered();
}

QCoro::Task<QImage> ChromiumPage::capture(QSize pixels, ImageFormat format)
{
    QByteArray reply = co_await screenshotReply(format);
    const Completion<CapturedFrame> frame =
        decodeScreenshot(std::move(reply), screenshotKey(), format, pixels, options_.recycler);
    co_return (co_await frame).image;
}

QCoro::Task<Completion<CapturedFrame>> ChromiumPage::snap(QSize pixels, ImageFormat format)
{
    QByteArray reply = co_await screenshotReply(format);
    co_return decodeScreenshot(std::move(reply), screenshotKey(), format, pixels, options_.recycler,
                               options_.jpegPlanes ? JpegOutput::planesWherePossible : JpegOutput::image);
}

QCoro::Task<QByteArray> ChromiumPage::capturePNG(QSize pixels)
{
    const QByteArray reply = co_await screenshotReply(ImageFormat::png);
    QByteArray file = screenshotFile(reply, screenshotKey());
    QBuffer buffer(&file);
    if (!file.isEmpty() && QImageReader(&buffer, "png").size() == pixels)
        co_return file;
    const Completion<CapturedFrame> decoded =
        decodeScreenshot(reply, screenshotKey(), ImageFormat::png, pixels, options_.recycler);
    co_return encodedPNG((co_await decoded).image);
}

QLatin1StringView ChromiumPage::screenshotKey() const
{
    return options_.capture ? QLatin1StringView("screenshotData") : QLatin1StringView("data");
}

QCoro::Task<QByteArray> ChromiumPage::screenshotReply(ImageFormat format)
{
    // Drawing the frame runs the page's animation callbacks.
    const std::optional<RunningJobs::Mark> working = watchedWork();
    const TaskGuard page = alive_;
    co_await ready();
    page.check();
    const QJsonObject screenshot = screenshotParams(format, options_.jpegQuality, !options_.capture);
    if (!options_.capture)
        co_return co_await browser_->callForRawReply(QString::fromLatin1("Page.captureScreenshot"), screenshot, session_);
    const QJsonObject frameParams{{QString::fromLatin1("screenshot"), screenshot}};
    QByteArray reply;
    for (int attempt = 0; attempt < screenshotAttempts && !holdsScreenshot(reply); ++attempt) {
        reply = co_await beginFrame(page, frames_, browser_.get(), session_, frameParams);
        page.check();
    }
    co_return reply;
}

void ChromiumPage::Frames::passTurn()
{
    if (waiters.empty())
        return;
    waiters.front().resolve(Done{});
    waiters.pop_front();
}

QCoro::Task<QByteArray> ChromiumPage::beginFrame(TaskGuard page, std::shared_ptr<Frames> frames,
                                                 DevToolsConnection* browser, QString session, QJsonObject params)
{
    while (frames->busy) {
        Completion<Done> turn;
        frames->waiters.push_back(turn);
        co_await turn;
        if (page.cancelled())
            frames->passTurn(); // the next waiter learns it too
        page.check();
    }
    frames->busy = true;
    const auto release = [frames] {
        frames->busy = false;
        frames->passTurn();
    };
    QByteArray result;
    try {
        result = co_await browser->callForRawReply(QString::fromLatin1("HeadlessExperimental.beginFrame"), params, session);
    } catch (...) {
        release();
        throw;
    }
    release();
    co_return result;
}

void ChromiumPage::wakePump()
{
    if (!options_.capture || frames_->pumping || session_.isEmpty())
        return;
    frames_->pumping = true;
    pumpFrames(alive_, frames_, browser_.get(), session_);
}

QCoro::Task<void> ChromiumPage::pumpFrames(TaskGuard page, std::shared_ptr<Frames> frames, DevToolsConnection* browser,
                                           QString session)
{
    const QJsonObject params{{QString::fromLatin1("noDisplayUpdates"), true}};
    try {
        while (browser->isRunning() && frames->wanted()) {
            co_await beginFrame(page, frames, browser, session, params);
            page.check();
            co_await QCoro::sleepFor(frames->scriptsRunning > 0 ? fastFrameInterval : slowFrameInterval);
            page.check();
        }
    } catch (...) {
        // The browser stopped or the page went: no more frames.
    }
    frames->pumping = false;
}

} // namespace zoetra
