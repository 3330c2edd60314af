#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zoetra {

/// Fetches one file a website names (a logo, an icon) within bounds: only
/// http, https and data addresses, redirects only to http or https, never from
/// https to http, and at most `maximumRedirects` of them, at most
/// `maximumBytes` of body, and the whole transfer within `timeLimit`.
///
/// Before each request, redirects included, the host is resolved and every
/// address it resolved to must pass `mayConnect`. The connection then uses
/// that same answer: Qt's host cache serves the network access manager's own
/// lookup of the name for a minute after ours, so a host cannot answer the
/// check with one address and the connection with another.
struct LimitedDownload {
    struct Limits {
        std::int64_t maximumBytes = 5 * 1024 * 1024;
        int maximumRedirects = 5;
        std::chrono::milliseconds timeLimit = std::chrono::seconds(15);
    };

    /// Whether an address a host resolved to may be connected to.
    using AddressCheck = std::function<bool(const QHostAddress&)>;

    /// Whether `url` may be fetched at all.
    static bool isAllowed(const QUrl& url);

    /// The body, or none on any failure: an address that is not allowed, a host
    /// that does not resolve or resolves to an address `mayConnect` refuses, a
    /// network error, a redirect too many or to another scheme, a body over the
    /// size limit, a transfer over the time limit, or an HTTP error status.
    static QCoro::Task<std::optional<QByteArray>> fetch(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                                        Limits limits, AddressCheck mayConnect);
};

} // namespace zoetra
