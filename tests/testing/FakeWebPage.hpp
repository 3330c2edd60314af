#pragma once

#include "kit/web/WebPage.hpp"

#include <QImage>
#include <QJsonObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace zoetra::test {

/// A scripted `WebPage`: records every load, script and capture; answers scripts
/// through `onScript` (which may throw) and posts page messages on request.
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
    /// Runs for each script; its value is the script's result.
    std::function<QJsonValue(const Call&)> onScript;
    /// Whether a load posts "ready" right after it.
    bool readyAfterLoad = true;
    /// What a capture returns; a null image means "filled with `fill` at the asked size".
    QImage image;
    QColor fill = Qt::green;

    /// Posts a message as the page would, from the event loop.
    void post(const QJsonValue& body)
    {
        QTimer::singleShot(0, this, [this, body] { emit messageReceived(body); });
    }
    void crash() { emit crashed(); }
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
        co_return result;
    }

    QCoro::Task<QImage> capture(QSize pixels, ImageFormat = ImageFormat::png) override
    {
        captures.push_back(pixels);
        if (!image.isNull())
            co_return image;
        QImage filled(pixels, QImage::Format_ARGB32_Premultiplied);
        filled.fill(fill);
        co_return filled;
    }

    std::vector<QString> scripts() const
    {
        std::vector<QString> texts;
        for (const auto& call : calls)
            texts.push_back(call.script);
        return texts;
    }
};

} // namespace zoetra::test
