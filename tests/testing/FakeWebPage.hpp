#pragma once

#include "kit/support/Completion.hpp"
#include "kit/web/WebPage.hpp"
#include "kit/web/WebPageError.hpp"

#include <QImage>
#include <QJsonObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zoetra::test {

/// Holds the captures of the pages that share it until the test opens it, so
/// that a test acts while captures are under way without waiting for time:
///
///     auto gate = std::make_shared<CaptureGate>();
///     page->gate = gate;                                   // for every page
///     exporter.start(...);
///     waitUntil([&] { return gate->waiting() > 0; });      // a capture is under way
///     exporter.cancel();
///     gate->open();                                        // the held captures finish
class CaptureGate {
public:
    /// The captures held now.
    int waiting() const { return static_cast<int>(held_.size()); }
    /// Lets the held captures finish (from the event loop) and every later one pass.
    void open()
    {
        open_ = true;
        for (const auto& turn : std::exchange(held_, {}))
            turn.resolve(Done{});
    }
    /// What a capture awaits before it answers.
    Completion<Done> turn()
    {
        Completion<Done> turn;
        if (open_)
            turn.resolve(Done{});
        else
            held_.push_back(turn);
        return turn;
    }

private:
    bool open_ = false;
    std::vector<Completion<Done>> held_;
};

/// A scripted `WebPage`: records every load, script and capture; answers scripts
/// through `onScript` (which may throw), posts page messages on request, lets
/// the scripts that `holds` picks finish only when the test says, and, with a
/// `gate`, holds its captures until the test opens it:
///
///     page->holds = [](const auto& call) { return call.script == PlayerScripts::loadSceneAndSeek; };
///     coordinator.update(state);          // a load starts in the page
///     coordinator.update(later);          // the playhead moves meanwhile
///     page->finishScript();               // the load ends; a seek follows
class FakeWebPage : public WebPage {
public:
    struct Call {
        QString script;
        Arguments arguments;
        QJsonValue argument(const QString& name) const
        {
            for (const auto& [key, value] : arguments)
                if (key == name)
                    return value;
            return QJsonValue(QJsonValue::Undefined);
        }
    };

    std::vector<QUrl> loads;
    std::vector<Call> calls;
    std::vector<QSize> captures;
    /// Hears the format of every capture, and outlives the page.
    std::function<void(ImageFormat)> onCapture;
    /// Runs for each script; its value is the script's result.
    std::function<QJsonValue(const Call&)> onScript;
    /// Whether a load posts "ready" right after it.
    bool readyAfterLoad = true;
    /// What a capture returns; a null image means "filled with `fill` at the asked size".
    QImage image;
    QColor fill = Qt::green;
    /// What `capturePNG` answers as it is, when not empty.
    QByteArray pngFile;
    /// Captures wait here before they answer; none waits without a gate.
    std::shared_ptr<CaptureGate> gate;
    /// Picks the scripts that wait for `finishScript` or `failScript` before they answer.
    std::function<bool(const Call&)> holds;

    /// Lets the oldest waiting script finish with its answer (from the event loop).
    void finishScript() { nextHeld().resolve(Done{}); }
    /// Makes the oldest waiting script throw `ScriptError` with `message`.
    void failScript(const std::string& message) { nextHeld().fail(std::make_exception_ptr(ScriptError(message))); }

    /// Posts a message as the page would, from the event loop.
    void post(const QJsonValue& body)
    {
        QTimer::singleShot(0, this, [this, body] { emit messageReceived(body); });
    }
    void crash() { emit crashed(); }
    /// Ends the renderer as a page does itself: the waiting scripts fail with `PageStopped`.
    void stopRenderer(RendererStop reason)
    {
        for (const Completion<Done>& turn : std::exchange(held_, {}))
            turn.fail(std::make_exception_ptr(PageStopped(reason)));
        emit rendererStopped(reason);
    }
    static QJsonObject readyMessage() { return QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")}}; }

    QCoro::Task<void> load(QUrl url) override
    {
        loads.push_back(url);
        if (readyAfterLoad)
            post(readyMessage());
        co_return;
    }

    QCoro::Task<QJsonValue> runScript(QString body, Arguments arguments = {}) override
    {
        calls.push_back({body, arguments});
        QJsonValue result;
        if (onScript)
            result = onScript(calls.back());
        if (holds && holds(calls.back())) {
            const Completion<Done> turn;
            held_.push_back(turn);
            co_await turn;
        }
        co_return result;
    }

    QCoro::Task<QImage> capture(QSize pixels, ImageFormat format = ImageFormat::png) override
    {
        captures.push_back(pixels);
        if (onCapture)
            onCapture(format);
        if (gate) {
            const Completion<Done> turn = gate->turn();
            co_await turn;
        }
        if (!image.isNull())
            co_return image;
        QImage filled(pixels, QImage::Format_ARGB32_Premultiplied);
        filled.fill(fill);
        co_return filled;
    }

    /// A PNG file as a browser would send it: the page's own file when set, else the capture encoded.
    QCoro::Task<QByteArray> capturePNG(QSize pixels) override
    {
        if (pngFile.isEmpty())
            co_return co_await WebPage::capturePNG(pixels);
        captures.push_back(pixels);
        co_return pngFile;
    }

    std::vector<QString> scripts() const
    {
        std::vector<QString> texts;
        for (const auto& call : calls)
            texts.push_back(call.script);
        return texts;
    }

private:
    Completion<Done> nextHeld()
    {
        if (held_.empty())
            throw std::logic_error("no script is waiting");
        Completion<Done> next = held_.front();
        held_.erase(held_.begin());
        return next;
    }

    std::vector<Completion<Done>> held_;
};

} // namespace zoetra::test
