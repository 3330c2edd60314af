#include "app/website/SvgLogoCleaner.hpp"

#include "app/website/SvgSanitizer.hpp"
#include "kit/media/RunOnWorker.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QFile>

namespace zoetra {
namespace {

QString compiledInScript(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

/// DOMPurify's own source followed by the call that cleans the "svg" argument.
const QString& purifyScript()
{
    static const QString script = compiledInScript(QStringLiteral(":/website/purify.min.js")) + u'\n' +
                                  compiledInScript(QStringLiteral(":/website/svg-purify.js"));
    return script;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> SvgLogoCleaner::clean(QPointer<ChromiumPage> page, QByteArray svg)
{
    if (!page)
        co_return std::nullopt;
    const WebPage::Arguments arguments{{QString::fromLatin1("svg"), QString::fromUtf8(svg)}};
    QJsonValue purified;
    try {
        purified = co_await page->runIsolatedScript(purifyScript(), arguments);
    } catch (const std::exception&) {
        co_return std::nullopt; // the page is gone, stalled or failed the script: no logo rather than an unchecked one
    }
    if (!purified.isString())
        co_return std::nullopt;
    auto sanitizing = runOnWorker([markup = purified.toString().toUtf8()] { return SvgSanitizer::sanitize(markup); });
    co_return co_await sanitizing;
}

} // namespace zoetra
