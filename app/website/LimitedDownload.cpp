#include "app/website/LimitedDownload.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace zoetra {

bool LimitedDownload::isAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"data");
}

QCoro::Task<std::optional<QByteArray>> LimitedDownload::fetch(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                                              Limits limits)
{
    if (!isAllowed(url))
        co_return std::nullopt;
    QNetworkRequest request(url);
    // Only http→http, http→https and https→https redirects are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maximumRedirects);
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    QNetworkReply* const running = reply.get();
    const auto overLimit = std::make_shared<bool>(false);
    const auto stop = [overLimit, running] {
        *overLimit = true;
        running->abort();
    };
    const qint64 maximumBytes = limits.maximumBytes;
    QObject::connect(running, &QNetworkReply::downloadProgress, running, [stop, maximumBytes](qint64 received, qint64 total) {
        if (received > maximumBytes || total > maximumBytes)
            stop();
    });
    QTimer::singleShot(limits.timeLimit, running, stop);
    if (!running->isFinished())
        co_await qCoro(running).waitForFinished();
    // HTTP error statuses, redirects refused or too many, and network failures all count as failures.
    if (*overLimit || running->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    QByteArray body = running->readAll();
    if (body.size() > maximumBytes)
        co_return std::nullopt;
    co_return body;
}

} // namespace zoetra
