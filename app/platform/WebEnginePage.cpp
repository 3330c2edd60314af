#include "app/platform/WebEnginePage.hpp"

#include "kit/web/BrowserSwitches.hpp"
#include "kit/web/WebPageError.hpp"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <unistd.h>

namespace zoetra {

namespace {

const QString messagePrefix = QString::fromLatin1("\x01zoetra-message:");
const QString resultPrefix = QString::fromLatin1("\x01zoetra-result:");
constexpr auto loadTimeout = std::chrono::seconds(60);
constexpr auto scriptTimeout = std::chrono::seconds(120);

QString wrappedScript(int call, const QString& body, const WebPage::Arguments& arguments)
{
    QStringList names;
    QJsonArray values;
    for (const auto& [name, value] : arguments) {
        names << name;
        values.append(value.isUndefined() ? QJsonValue() : value);
    }
    const QString report = QString::fromLatin1("(outcome) => console.debug(%1 + JSON.stringify(outcome))")
                               .arg(QString::fromUtf8(QJsonDocument(QJsonArray{resultPrefix}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
    return QString::fromLatin1(R"JS((() => {
  const report = %1;
  (async function(%2) {
%3
  }).apply(null, %4).then(
    (value) => { try { report({ call: %5, value: value === undefined ? null : value }); }
                 catch (e) { report({ call: %5, error: String(e) }); } },
    (error) => report({ call: %5, error: String(error) }));
})();)JS")
        .arg(report, names.join(QString::fromLatin1(", ")), body,
             QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)), QString::number(call));
}

/// Keeps a view and every widget the engine puts into it (the surface it
/// draws on) out of the keyboard focus: the preview only shows frames, and
/// Tab goes from the control before it to the one after it.
class OutOfKeyboardFocus : public QObject {
public:
    explicit OutOfKeyboardFocus(QWidget& view) : QObject(&view)
    {
        view.setFocusPolicy(Qt::NoFocus);
        for (QWidget* child : view.findChildren<QWidget*>())
            child->setFocusPolicy(Qt::NoFocus);
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->setFocusPolicy(Qt::NoFocus);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void prepareWebEngine()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine shows the preview and its developer tools, neither of which
    // reaches anything outside the application.
    QStringList flags{QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))};
    flags << browserSwitches::noWebRtcUdp() << browserSwitches::noPeerConnections()
          << browserSwitches::javaScriptHeapLimit(RendererWatch::Limits{}.memoryBytes);
    flags.removeAll(QString());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(QLatin1Char(' ')).toLocal8Bit());
    QWebEngineUrlScheme scheme(ZoetraSchemeHandler::scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

class WebEnginePage::SchemeBridge : public QWebEngineUrlSchemeHandler {
public:
    explicit SchemeBridge(const ZoetraSchemeHandler& handler) : handler_(handler) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const ZoetraSchemeHandler::Response response = handler_.respond(job->requestUrl());
        if (response.status != 200) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(response.body);
        body->open(QIODevice::ReadOnly);
        job->reply(response.header("Content-Type"), body);
    }

private:
    const ZoetraSchemeHandler& handler_;
};

/// Lets through only requests for the scheme and for data: or blob: content.
class WebEnginePage::RequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& request) override
    {
        const QString scheme = request.requestUrl().scheme();
        request.block(scheme != QLatin1String(ZoetraSchemeHandler::scheme) && scheme != QLatin1String("data") &&
                      scheme != QLatin1String("blob"));
    }
};

class WebEnginePage::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, WebEnginePage& owner) : QWebEnginePage(profile), owner_(owner) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        owner_.consoleMessage(message);
    }

    // Dialogs are dismissed at once: a modal box would hold the preview.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }

private:
    WebEnginePage& owner_;
};

WebEnginePage::WebEnginePage(QColor backdrop, RendererWatch::Limits limits, std::shared_ptr<TimerSource> timers,
                             QObject* parent)
    : WebPage(parent), schemeBridge_(std::make_unique<SchemeBridge>(schemeHandler_))
{
    profile_ = new QWebEngineProfile(this);
    profile_->installUrlSchemeHandler(ZoetraSchemeHandler::scheme, schemeBridge_.get());
    // The profile's child, so that it outlives every request of the profile.
    profile_->setUrlRequestInterceptor(new RequestFilter(profile_));

    QWebEngineScript bridge;
    bridge.setName(QString::fromLatin1("zoetra-message-bridge"));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    bridge.setSourceCode(messageBridgeScript(
        QString::fromLatin1("(text) => console.debug(%1 + text)")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{messagePrefix}).toJson(QJsonDocument::Compact).mid(1).chopped(1)))));

    view_ = std::make_unique<QWebEngineView>();
    new OutOfKeyboardFocus(*view_);
    auto* page = new Page(profile_, *this);
    // The page's script, not the profile's: Qt WebEngine gives the profile's
    // scripts to no renderer started after one has ended.
    page->scripts().insert(bridge);
    page->setParent(view_.get());
    backdrop.setAlpha(255);
    page->setBackgroundColor(backdrop);
    view_->setPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // Scripts of the old document will never report back.
        auto calls = std::exchange(calls_, {});
        for (auto& [number, outcome] : calls)
            outcome.fail(std::make_exception_ptr(WebPageError::navigation(view_->url().toString().toStdString(),
                                                                          "the page was replaced while a script ran")));
        watch_->forgetPing();
        emit navigationStarted();
    });
    // Told from the event loop: the engine starts no new renderer for a load
    // made while it reports the old one's end.
    connect(
        page, &QWebEnginePage::renderProcessTerminated, this,
        [this] {
            watch_->forgetPing();
            if (const std::optional<RendererStop> reason = std::exchange(ending_, std::nullopt))
                emit rendererStopped(*reason);
            else
                emit crashed();
        },
        Qt::QueuedConnection);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // A sign of life asked for while the document was replaced is never answered.
        watch_->forgetPing();
        if (loading_)
            loading_->resolve(ok);
    });

    const auto renderer = [page] {
        const qint64 pid = page->renderProcessPid();
        return pid > 0 ? std::vector<std::int64_t>{pid} : std::vector<std::int64_t>{};
    };
    const auto signOfLife = [page](std::function<void()> answered) {
        page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                            [answered = std::move(answered)](const QVariant&) { answered(); });
    };
    watch_ = std::make_unique<RendererWatch>(limits, renderer, std::move(timers), signOfLife);
    connect(watch_.get(), &RendererWatch::stopped, this, &WebEnginePage::endRenderer);
}

void WebEnginePage::endRenderer(RendererStop reason)
{
    ending_ = reason;
    const auto stopped = std::make_exception_ptr(PageStopped(reason));
    for (auto& [number, outcome] : std::exchange(calls_, {}))
        outcome.fail(stopped);
    if (loading_)
        loading_->fail(stopped);
}

WebEnginePage::~WebEnginePage()
{
    developerTools_.reset();
    view_.reset();
}

QWebEngineView* WebEnginePage::showDeveloperTools()
{
    if (!developerTools_) {
        // A profile of their own: the page's profile lets nothing but the scheme through.
        auto* profile = new QWebEngineProfile(this);
        developerTools_ = std::make_unique<QWebEngineView>();
        developerTools_->setPage(new QWebEnginePage(profile, developerTools_.get()));
        developerTools_->setWindowTitle(QString::fromLatin1("Preview developer tools"));
        developerTools_->resize(1000, 700);
        view_->page()->setDevToolsPage(developerTools_->page());
    }
    developerTools_->show();
    developerTools_->raise();
    return developerTools_.get();
}

void WebEnginePage::consoleMessage(const QString& message)
{
    if (message.startsWith(messagePrefix)) {
        const QJsonDocument body = QJsonDocument::fromJson("[" + message.mid(messagePrefix.size()).toUtf8() + "]");
        if (body.isArray() && body.array().size() == 1)
            emit messageReceived(body.array().at(0));
        return;
    }
    if (!message.startsWith(resultPrefix))
        return;
    const QJsonObject outcome = QJsonDocument::fromJson(message.mid(resultPrefix.size()).toUtf8()).object();
    const auto call = calls_.find(outcome.value(QString::fromLatin1("call")).toInt());
    if (call == calls_.end())
        return;
    call->second.resolve(outcome);
    calls_.erase(call);
}

QCoro::Task<void> WebEnginePage::load(QUrl url)
{
    const RunningJobs::Mark working = watch_->working();
    Completion<bool> finished;
    loading_ = finished;
    view_->page()->load(url);
    const bool ok = co_await withTimeLimit(
        finished, loadTimeout,
        std::make_exception_ptr(WebPageError::navigation(url.toString().toStdString(), "no answer in time")), this);
    if (!ok)
        throw WebPageError::navigation(url.toString().toStdString(), "the page did not load");
}

QCoro::Task<QJsonValue> WebEnginePage::runScript(QString body, Arguments arguments)
{
    const RunningJobs::Mark working = watch_->working();
    const int call = nextCall_++;
    Completion<QJsonObject> outcome;
    calls_.emplace(call, outcome);
    view_->page()->runJavaScript(wrappedScript(call, body, arguments), QWebEngineScript::MainWorld);
    const QJsonObject result = co_await withTimeLimit(outcome, scriptTimeout,
                                                      std::make_exception_ptr(WebPageError::scriptTimedOut()), this);
    if (result.contains(QString::fromLatin1("error")))
        throw ScriptError(result.value(QString::fromLatin1("error")).toString().toStdString());
    co_return result.value(QString::fromLatin1("value"));
}

QCoro::Task<QImage> WebEnginePage::capture(QSize pixels, ImageFormat)
{
    co_return view_->grab().toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace zoetra
