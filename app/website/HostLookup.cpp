/*
 * Lets a Qt host lookup and a timer compete for one shared completion, once literal addresses are
 * answered directly.
 */
#include "app/website/HostLookup.hpp"

#include "kit/support/Completion.hpp"

#include <QHostInfo>
#include <QTimer>

namespace zoetra {

QCoro::Task<QList<QHostAddress>> lookUpHost(QString host, std::chrono::milliseconds limit, QObject* context)
{
    const QHostAddress literal(host);
    if (!literal.isNull())
        co_return QList<QHostAddress>{literal};
    Completion<QList<QHostAddress>> resolved;
    QHostInfo::lookupHost(host, context, [resolved](const QHostInfo& info) { resolved.resolve(info.addresses()); });
    // A timeout yields an empty list, so callers handle it like a failed lookup.
    QTimer::singleShot(limit, context, [resolved] { resolved.resolve({}); });
    co_return co_await resolved;
}

} // namespace zoetra
