#pragma once

#include "kit/support/TaskSlot.hpp"
#include "kit/support/Completion.hpp"
#include "kit/web/DevToolsConnection.hpp"
#include "kit/web/ImageRecycler.hpp"
#include "kit/web/RendererWatch.hpp"
#include "kit/web/WebPage.hpp"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace zoetra {

/// A `WebPage` in its own headless Chromium process (one browser per page:
/// several capturing tabs in one browser stall each other).
///
/// How the DevTools protocol is used:
/// - The page lives in a fresh browser context and target of the browser,
///   attached with a flat session.
/// - `zoetra://app/<path>` is shown to the browser as `https://zoetra.invalid/<path>`
///   (Chromium does not route unknown schemes to request interception); `Fetch`
///   intercepts that origin and answers every request from `schemeHandler()`.
///   The reserved .invalid name never reaches the network.
/// - A page is contained unless `Options::outsideRequests` is set: `Fetch`
///   intercepts every request and fails each one that is neither for the scheme
///   nor for data: or blob: content, and its browser resolves no host name
///   (which also stops the WebSockets that `Fetch` never sees), so a scene
///   reaches nothing outside its project. Only the website reader's page loads
///   other addresses, within its `Intake`: the requests past its number, and
///   every request for audio or video, fail; a response or a whole page that
///   brings more bytes ends the page's renderers (`RendererStop::tooMuchData`).
/// - Every JavaScript dialog (alert, confirm, prompt) is dismissed as it opens,
///   and a leave-page question is answered "leave": a dialog would otherwise
///   hold the page's scripts for good.
/// - Page messages travel through `Runtime.addBinding`; scripts run through
///   `Runtime.callFunctionOn` with `awaitPromise` and bound arguments in the main
///   frame's default world.
/// - `runIsolatedScript` runs a script in an isolated world of the main frame: it
///   sees the page's document but none of the page's own scripts or globals.
/// - The browser's JavaScript heap is capped at the renderers' memory limit,
///   and a `RendererWatch` reads the renderers' memory while the page loads a
///   document, runs a script or draws a frame, and until it has settled after
///   them (an idle page is not watched): a renderer past the limit is ended,
///   every operation under way and every later one fails with `PageStopped`,
///   and `rendererStopped` tells. A page that runs a project's code
///   (`Options::signsOfLife`) is also asked for a sign of life (a trivial
///   script) and ended when none comes in time. The renderers are found among
///   the browser's descendants. A renderer that crashes
///   (`Inspector.targetCrashed`) ends the page's operations in the same way.
/// - `loadFinished` follows the main frame's load event.
/// - `documentResponse` keeps the network's answer for the main frame's
///   document (`Network.responseReceived`; redirects answer earlier and are not
///   reported there).
/// - The page is laid out at the viewport's size in CSS pixels and drawn
///   `scale` times as large: a screenshot is viewport × scale pixels (rounded),
///   drawn at that resolution. The default background is transparent, so a
///   page without a background of its own captures with alpha.
/// - A capturing page (`Options::capture`) runs the browser with
///   --enable-begin-frame-control --deterministic-mode: the page is drawn only when
///   asked, and `capture` takes the frame through `HeadlessExperimental.beginFrame`.
///   While scripts run, frames are issued continuously so that
///   requestAnimationFrame callbacks in the page keep running; while a document
///   loads, slowly; otherwise none, so that an idle page costs the browser
///   nothing.
/// The browser is started by the constructor (which throws `WebPageError` when it
/// cannot be) and set up in the background; every operation waits for the set-up.
/// Operations still running when the page is destroyed end with an error and
/// touch nothing of it.
class ChromiumPage : public WebPage {
    Q_OBJECT

public:
    struct Options {
        QSize viewport{1920, 1080};
        double scale = 1.0;
        bool capture = false;
        DevToolsConnection::Options browser;
        std::chrono::milliseconds scriptTimeout = std::chrono::seconds(120);
        std::chrono::milliseconds navigationTimeout = std::chrono::seconds(60);
        /// JPEG captures' quality. At 95, what a 4:2:0 movie keeps of a busy
        /// 1080p frame lies about 52 dB (PSNR) from the PNG capture of it; 90
        /// gives 50 dB, 100 gives 54 dB (CaptureQualityBench).
        int jpegQuality = 95;
        /// The user agent of every request and of navigator.userAgent; the browser's own when empty.
        QString userAgent;
        /// Lets the page load addresses outside the scheme (for reading a website).
        bool outsideRequests = false;
        /// What a page that loads outside addresses may take in.
        struct Intake {
            int requests = 300;
            std::int64_t responseBytes = std::int64_t(32) << 20;
            std::int64_t totalBytes = std::int64_t(96) << 20;
        };
        Intake intake;
        /// Where decoded screenshots take their images from, when given.
        std::shared_ptr<ImageRecycler> recycler;
        /// JPEG snaps come as the file's samples (`JpegPlanes`) where it has
        /// them in that form; `capture` always gives an image.
        bool jpegPlanes = false;
        /// The renderers' memory limit and how often it is read.
        RendererWatch::Limits renderers;
        /// Whether the page must answer within `renderers.answerLimit`: a
        /// scene's code may loop for good.
        bool signsOfLife = false;
        /// The clock of the memory watch.
        std::shared_ptr<TimerSource> timers = std::make_shared<BootClockTimerSource>();
    };

    explicit ChromiumPage(Options options, QObject* parent = nullptr);
    ~ChromiumPage() override;

    QCoro::Task<void> load(QUrl url) override;
    QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments = {}) override;
    /// Takes the screenshot and decodes it on a worker thread (`decodeScreenshot`).
    QCoro::Task<QImage> capture(QSize pixels, ImageFormat format = ImageFormat::png) override;
    /// Takes the screenshot; the image follows from a worker thread.
    QCoro::Task<Completion<CapturedFrame>> snap(QSize pixels, ImageFormat format = ImageFormat::png) override;
    /// The browser's own PNG file when it is `pixels` large; otherwise the
    /// same screenshot decoded, scaled and encoded again.
    QCoro::Task<QByteArray> capturePNG(QSize pixels) override;
    /// The page as shown now, undecoded: the browser's reply as it came, whose
    /// result holds the base64 text of a PNG (compressed for speed) or a JPEG
    /// file under `screenshotKey()` (`decodeScreenshot` reads it on a worker),
    /// or no image when the browser gave none. A JPEG holds a partly
    /// transparent pixel over black.
    QCoro::Task<QByteArray> screenshotReply(ImageFormat format);
    QLatin1StringView screenshotKey() const;

    /// Like `runScript`, but in a new isolated world of the main frame's current
    /// document.
    QCoro::Task<QJsonValue> runIsolatedScript(QString body, Arguments arguments = {});

    /// The answer that brought the main frame's current document: its HTTP
    /// status, and the address of the server the browser read it from (empty
    /// when unknown).
    struct DocumentResponse {
        int status = 0;
        QString remoteAddress;
    };
    /// The current document's answer; none before the first answer of a load.
    const std::optional<DocumentResponse>& documentResponse() const { return documentResponse_; }

    /// The address the browser sees for a `zoetra` address, and back.
    static QUrl browserUrl(const QUrl& url);
    static QUrl zoetraUrl(const QUrl& browserUrl);

signals:
    /// The main frame's document and everything it waits for have loaded (its load event).
    void loadFinished();

private:
    /// State shared with the frame pump, which may outlive the page by a moment.
    struct Frames {
        bool busy = false;
        int scriptsRunning = 0;
        /// From a navigation's start to its document's load event (or its failure).
        bool documentLoading = false;
        /// Whether a pump is under way; at most one is.
        bool pumping = false;
        std::deque<Completion<Done>> waiters;

        /// Wakes the next frame waiting for the browser, if any.
        void passTurn();
        /// Whether the page needs frames issued now: while a script runs or a document loads.
        bool wanted() const { return scriptsRunning > 0 || documentLoading; }
    };

    QCoro::Task<void> setUp();
    QCoro::Task<void> ready();
    QCoro::Task<int> mainWorld();
    QCoro::Task<QJsonValue> callFunction(QJsonObject params);
    /// A command to the page's session that fails at once when the renderer is
    /// ended meanwhile (or was before).
    QCoro::Task<QJsonObject> pageCall(QString method, QJsonObject params, std::chrono::milliseconds timeout,
                                      std::exception_ptr onTimeout);
    /// Marks the page at work for its renderer watch while the mark is held
    /// (none once the browser has stopped).
    std::optional<RunningJobs::Mark> watchedWork();
    void rendererEnded(RendererStop reason);
    /// Runs a trivial script in the page and calls `answered` once it has
    /// run, or at once while there is nothing to ask.
    QCoro::Task<void> askForSignOfLife(std::function<void()> answered);
    /// Counts `bytes` more of the response to `request` against the intake.
    void takeIn(const QString& request, std::int64_t bytes);
    void handleEvent(const QString& method, const QJsonObject& params, const QString& sessionId);
    void answerRequest(const QJsonObject& params);
    void serveFromScheme(const QJsonValue& requestId, const QUrl& url);
    void dismissDialog(const QJsonObject& params);
    void resetMainWorld();
    /// Starts issuing frames for as long as they are wanted, unless a pump already runs.
    void wakePump();

    static QCoro::Task<QByteArray> beginFrame(TaskGuard page, std::shared_ptr<Frames> frames,
                                               DevToolsConnection* browser, QString session, QJsonObject params);
    static QCoro::Task<void> pumpFrames(TaskGuard page, std::shared_ptr<Frames> frames, DevToolsConnection* browser,
                                        QString session);

    Options options_;
    std::unique_ptr<DevToolsConnection> browser_;
    std::shared_ptr<Frames> frames_ = std::make_shared<Frames>();
    Completion<Done> setUpDone_;
    QString targetId_;
    QString session_;
    std::optional<int> mainWorld_;
    std::optional<DocumentResponse> documentResponse_;
    Completion<int> mainWorldArrived_;
    std::unique_ptr<RendererWatch> watch_;
    /// Holds the watch while a navigation's document loads.
    std::optional<RunningJobs::Mark> documentWork_;
    /// The commands to the page under way.
    std::vector<Completion<QJsonObject>> pageCalls_;
    /// Why the page ended its renderer, once it has.
    std::exception_ptr stopped_;
    /// What the page has taken in from outside addresses.
    int outsideRequests_ = 0;
    std::int64_t bytesTakenIn_ = 0;
    std::map<QString, std::int64_t> bytesOfResponse_;
    /// Started once and never replaced: its guard, copied into every coroutine
    /// of the page, only tells whether the page still lives.
    TaskSlot lifetime_;
    const TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
