#pragma once

#include "kit/support/Completion.hpp"
#include "kit/web/RendererWatch.hpp"
#include "kit/web/WebPage.hpp"

#include <QJsonObject>
#include <QWebEngineUrlSchemeHandler>

#include <map>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace zoetra {

/// Registers the `zoetra` scheme with Qt WebEngine and prepares its sandbox
/// setting and its browser switches (no WebRTC over UDP); must run before the
/// application object is created.
void prepareWebEngine();

/// The Qt WebEngine back end of `WebPage`, for the live preview: a
/// `QWebEngineView` with its own off-the-record profile, whose `zoetra` handler
/// answers from `schemeHandler()`. The profile blocks every request that is not
/// for the scheme or for data: or blob: content, and the page dismisses every
/// JavaScript dialog as it opens. The view takes no keyboard focus: Tab passes
/// over the preview, which only shows frames.
///
/// Qt 6.4 neither awaits promises in `runJavaScript` nor offers a message
/// handler without a web channel, so both travel as console messages with a
/// private prefix: the page's `postMessage` bridge logs its JSON text, and every
/// script runs wrapped in an async function that logs its outcome under a call
/// number. Arguments are JSON-encoded into the wrapper, never spliced as text.
/// Qt 6.4 cannot set status or headers on a scheme reply: files are answered
/// with their content type, every failure as "not found".
///
/// While the page loads or runs a script, and until it has settled after
/// them, a `RendererWatch` holds the page's renderer (whose process the
/// engine names) to its memory limit and asks the page for a sign of life (a
/// trivial script in a world of its own); a page at rest is not watched. A
/// renderer over the limit, or one whose page stopped answering (a scene's
/// endless loop), is ended, every script under way fails with `PageStopped`,
/// and `rendererStopped` tells once the renderer has gone (`crashed` is not
/// emitted for it), so that the next `load` starts a new renderer.
class WebEnginePage : public WebPage {
    Q_OBJECT

public:
    /// `backdrop` shows wherever the page itself is transparent. It is made
    /// opaque: Qt WebEngine draws a view with a translucent background above
    /// every widget laid over it, so nothing placed on the preview would show.
    explicit WebEnginePage(QColor backdrop, RendererWatch::Limits limits = {},
                           std::shared_ptr<TimerSource> timers = std::make_shared<BootClockTimerSource>(),
                           QObject* parent = nullptr);
    ~WebEnginePage() override;

    QCoro::Task<void> load(QUrl url) override;
    QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments = {}) override;
    /// The view as drawn now, scaled to `pixels`.
    QCoro::Task<QImage> capture(QSize pixels, ImageFormat format = ImageFormat::png) override;

    /// The view, to be placed in a window.
    QWebEngineView* view() const { return view_.get(); }

    /// Shows Chromium's developer tools for the page in a window of their own,
    /// made on the first request and shown again on later ones.
    QWebEngineView* showDeveloperTools();

    /// Called by the page object for every console message of the main world.
    void consoleMessage(const QString& message);

private:
    class SchemeBridge;
    class RequestFilter;
    class Page;

    std::unique_ptr<SchemeBridge> schemeBridge_;
    QWebEngineProfile* profile_ = nullptr;
    std::unique_ptr<QWebEngineView> view_;
    std::unique_ptr<QWebEngineView> developerTools_;
    int nextCall_ = 1;
    std::map<int, Completion<QJsonObject>> calls_;
    std::optional<Completion<bool>> loading_;
    std::unique_ptr<RendererWatch> watch_;
    /// Why the renderer is being ended, until its end has come: the page's
    /// next load must not go to the renderer that is going.
    std::optional<RendererStop> ending_;

    void endRenderer(RendererStop reason);
};

} // namespace zoetra
