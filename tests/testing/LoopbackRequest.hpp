#pragma once

#include "tests/testing/WaitUntil.hpp"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <memory>
#include <string>

namespace zoetra::test {

struct LoopbackAnswer {
    int status = 0;
    QByteArray body;
};

/// Posts `body` to `path` (with its query) on 127.0.0.1:`port` with the bearer
/// token, running the event loop until the answer is in, so that a server on
/// this thread can answer it. Status 0 when no answer came.
inline LoopbackAnswer postToLoopback(quint16 port, const QString& path, const QByteArray& body, const std::string& token,
                                     std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(0);
    const std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    if (!waitUntil([&reply] { return reply->isFinished(); }, limit))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

} // namespace zoetra::test
