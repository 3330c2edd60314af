/*
 * Downloads one body through its own redirect loop. fetch() checks the URL, then for each hop
 * resolves the host, runs the caller's check on its addresses and asks requestOnce() for one
 * answer: either a body to return or a URL to go round with again. A single deadline spans the
 * hops, so each lookup and request gets the time the earlier ones left. Failures end as an empty
 * optional that does not tell which step failed.
 */
#include "app/website/LimitedDownload.hpp"

#include "app/website/HostLookup.hpp"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <memory>

namespace zoetra {
namespace {

bool isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

/// Only http→http, http→https and https→https redirects are followed.
bool mayRedirect(const QUrl& from, const QUrl& to)
{
    return to.isValid() && isWebUrl(to) && !(from.scheme().toLower() == u"https" && to.scheme().toLower() == u"http");
}

/// One answer of the server: its body, and where it sends the client on when it redirects.
struct Answer {
    QByteArray body;
    std::optional<QUrl> redirect;
};

/// Requests `url` once, without following redirects; none on a network error,
/// an HTTP error status, a redirect that names no target, a body over
/// `maximumBytes` or no answer within `limit`.
QCoro::Task<std::optional<Answer>> requestOnce(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                               qint64 maximumBytes, std::chrono::milliseconds limit)
{
    QNetworkRequest request(url);
    // Redirects come back as answers, so fetch() can check the next host before anything is
    // requested from it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    QNetworkReply* const running = reply.get();
    const auto overLimit = std::make_shared<bool>(false);
    // The flag is set before abort(), because abort() emits finished() and the waiting side reads
    // the flag after that.
    const auto stop = [overLimit, running] {
        *overLimit = true;
        running->abort();
    };
    QObject::connect(running, &QNetworkReply::downloadProgress, running, [stop, maximumBytes](qint64 received, qint64 total) {
        // Qt reports a total of -1 when the size is unknown; then the received count alone
        // decides.
        if (received > maximumBytes || total > maximumBytes)
            stop();
    });
    // With the reply as context, the timer's call is dropped once the reply is destroyed.
    QTimer::singleShot(limit, running, stop);
    if (!running->isFinished())
        co_await qCoro(running).waitForFinished();
    if (*overLimit || running->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const int status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = running->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status >= 300 && status < 400) {
        if (target.isEmpty())
            co_return std::nullopt;
        // A relative target such as "/logo.png" is completed from the requested URL.
        co_return Answer{{}, url.resolved(target)};
    }
    QByteArray body = running->readAll();
    if (body.size() > maximumBytes)
        co_return std::nullopt;
    co_return Answer{std::move(body), std::nullopt};
}

} // namespace

bool LimitedDownload::isAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (isWebUrl(url) || scheme == u"data");
}

QCoro::Task<std::optional<QByteArray>> LimitedDownload::fetch(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                                              Limits limits, AddressCheck mayConnect)
{
    if (!isAllowed(url))
        co_return std::nullopt;
    const QDeadlineTimer deadline(limits.timeLimit);
    const auto remaining = [&deadline] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    };
    for (int redirects = 0;; ++redirects) {
        if (isWebUrl(url)) {
            const QList<QHostAddress> addresses = co_await lookUpHost(url.host(), remaining(), network.get());
            // all_of is true for an empty list, so a failed lookup needs its own test.
            if (addresses.isEmpty() || !std::all_of(addresses.begin(), addresses.end(), mayConnect))
                co_return std::nullopt;
        }
        std::optional<Answer> answer = co_await requestOnce(network, url, limits.maximumBytes, remaining());
        if (!answer)
            co_return std::nullopt;
        if (!answer->redirect)
            co_return std::move(answer->body);
        // The counter holds the redirects already followed: with a maximum of 5, the sixth request
        // may still return a body but not redirect again.
        if (redirects == limits.maximumRedirects || !mayRedirect(url, *answer->redirect))
            co_return std::nullopt;
        url = *answer->redirect;
    }
}

} // namespace zoetra
