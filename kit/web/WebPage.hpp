#pragma once

#include "kit/support/Completion.hpp"
#include "kit/web/CapturedFrame.hpp"
#include "kit/web/RendererStop.hpp"
#include "kit/web/ZoetraSchemeHandler.hpp"

#include <QImage>
#include <QJsonValue>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <utility>
#include <vector>

namespace zoetra {

/// One web page that shows the player (or any other page) and talks with it.
///
/// Back ends: `ChromiumPage` (headless Chromium over the DevTools protocol, for
/// everything off screen: renderer, exporter, tools, command-line modes, website
/// reading), the Qt WebEngine adapter of the live preview (app/), and a scripted
/// fake in the tests.
///
/// The contract every back end keeps:
/// - `zoetra://app/...` addresses are answered by `schemeHandler()`. A page
///   loads nothing else but data: and blob: content (only a `ChromiumPage` made
///   for reading a website goes further).
/// - JavaScript dialogs never wait for an answer: each is dismissed as it opens.
/// - Page to application: the page calls
///   `window.webkit.messageHandlers.zoetra.postMessage(body)`; every back end
///   defines that function before the page's own scripts run. Each body that
///   survives JSON.stringify arrives once as `messageReceived(body)`.
/// - Every renderer of a page that runs project code is held to a memory
///   limit; past it, the page ends the renderer and says so (`rendererStopped`).
/// - Application to page: `runScript(body, arguments)` runs `body` as the body of
///   an async function in the page's main world of the main frame, the arguments
///   bound as local variables of that function in the given order (values are
///   passed as JSON, never spliced into the text). It finishes with the
///   function's result (JSON; undefined gives a null value) once the returned
///   promise settles, and throws `ScriptError` when the body throws or rejects.
/// All members are used on the main thread.
class WebPage : public QObject {
    Q_OBJECT

public:
    using Arguments = std::vector<std::pair<QString, QJsonValue>>;

    enum class ImageFormat { png, jpeg };

    explicit WebPage(QObject* parent = nullptr) : QObject(parent) {}
    ~WebPage() override = default;

    /// Starts loading `url` and finishes when the navigation has been committed
    /// (the page's own scripts may still be running). Throws `WebPageError` when the
    /// page cannot be opened.
    virtual QCoro::Task<void> load(QUrl url) = 0;

    virtual QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments = {}) = 0;

    /// The page as shown now, exactly `pixels` large (alpha kept when the page is
    /// transparent and the format is PNG); a null image when the engine gave none.
    virtual QCoro::Task<QImage> capture(QSize pixels, ImageFormat format = ImageFormat::png) = 0;

    /// Like `capture`, but finishes as soon as the engine has handed the picture
    /// over, so that the page can move on while the image is decoded; the frame
    /// follows through the completion (a back end may give a JPEG's samples in
    /// place of the image). By default, `capture` itself.
    virtual QCoro::Task<Completion<CapturedFrame>> snap(QSize pixels, ImageFormat format = ImageFormat::png);
    /// The page as shown now as a PNG file exactly `pixels` large, as the
    /// engine encoded it where it can (not decoded and encoded again); empty
    /// when the engine gave no image. By default, `capture` encoded as PNG.
    virtual QCoro::Task<QByteArray> capturePNG(QSize pixels);

    ZoetraSchemeHandler& schemeHandler() { return schemeHandler_; }

signals:
    void messageReceived(const QJsonValue& body);
    /// The main frame began to load a new document.
    void navigationStarted();
    /// The engine behind the page stopped (a crashed or ended browser or renderer).
    void crashed();
    /// The page ended its renderer itself (`RendererWatch`), or a back end
    /// that can tell saw it crash, and the operations under way end with
    /// `PageStopped`; `crashed` may follow.
    void rendererStopped(zoetra::RendererStop reason);

protected:
    /// `image` as a PNG file; empty for a null image or one that cannot be encoded.
    static QByteArray encodedPNG(const QImage& image);

    ZoetraSchemeHandler schemeHandler_;
};

/// The JavaScript every back end runs before the page's own scripts. It defines
/// the message function of the page contract on top of `transport`, a function
/// taking one text.
QString messageBridgeScript(const QString& transport);

} // namespace zoetra
