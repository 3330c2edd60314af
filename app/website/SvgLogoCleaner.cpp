#include "app/website/SvgLogoCleaner.hpp"

#include "app/website/LogoRefusal.hpp"
#include "app/website/SvgSanitizer.hpp"
#include "app/website/SvgUseExpansion.hpp"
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

/// The allow-list's pass and the check of its `use` copies, on a worker.
QByteArray drawableSvg(const QByteArray& markup)
{
    const std::optional<QByteArray> cleaned = SvgSanitizer::sanitize(markup);
    if (!cleaned)
        throw LogoRefusal::unreadableSvg();
    const SvgUseExpansion expansion = SvgUseExpansion::of(*cleaned);
    if (expansion.circular)
        throw LogoRefusal::endlessCopies();
    if (!expansion.isDrawable())
        throw LogoRefusal::tooManyCopies();
    return *cleaned;
}

} // namespace

QCoro::Task<QByteArray> SvgLogoCleaner::clean(QPointer<ChromiumPage> page, QByteArray svg)
{
    if (!page)
        throw LogoRefusal::uncheckable();
    const WebPage::Arguments arguments{{QString::fromLatin1("svg"), QString::fromUtf8(svg)}};
    QJsonValue purified;
    try {
        purified = co_await page->runIsolatedScript(purifyScript(), arguments);
    } catch (const std::exception&) {
        // The page is gone, stalled or failed the script: no logo rather than an unchecked one.
        throw LogoRefusal::uncheckable();
    }
    if (!purified.isString())
        throw LogoRefusal::unreadableSvg();
    auto sanitizing = runOnWorker([markup = purified.toString().toUtf8()] { return drawableSvg(markup); });
    co_return co_await sanitizing;
}

} // namespace zoetra
