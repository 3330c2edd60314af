#pragma once

#include <QByteArray>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zoetra {

/// Fetches one file a website names (a logo, an icon) within bounds: only
/// http, https and data addresses, redirects only to http or https and at most
/// `maximumRedirects` of them, at most `maximumBytes` of body, and the whole
/// transfer within `timeLimit`.
struct LimitedDownload {
    struct Limits {
        std::int64_t maximumBytes = 5 * 1024 * 1024;
        int maximumRedirects = 5;
        std::chrono::milliseconds timeLimit = std::chrono::seconds(15);
    };

    /// Whether `url` may be fetched at all.
    static bool isAllowed(const QUrl& url);

    /// The body, or none on any failure: an address that is not allowed, a
    /// network error, a redirect too many or to another scheme, a body over the
    /// size limit, a transfer over the time limit, or an HTTP error status.
    static QCoro::Task<std::optional<QByteArray>> fetch(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                                        Limits limits);
};

} // namespace zoetra
