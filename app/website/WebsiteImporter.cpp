#include "app/website/WebsiteImporter.hpp"

#include "app/website/AddressScope.hpp"
#include "app/website/BrowserErrorReason.hpp"
#include "app/website/HostLookup.hpp"
#include "app/website/LogoFormat.hpp"
#include "app/website/LogoRefusal.hpp"
#include "app/website/SvgLogoCleaner.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/web/ChromiumPage.hpp"
#include "kit/web/WebPageError.hpp"

#include <QFile>
#include <QNetworkAccessManager>

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// Waits in the page until it has settled after its load: its animations
/// that end have ended and its document has not changed for `quiet`
/// milliseconds (late scripts are done), or at the latest after `limit`.
const QString settleScript = QStringLiteral(R"(
await new Promise((settled) => {
    const latest = setTimeout(settled, limit);
    const done = () => { clearTimeout(latest); settled(); };
    const ending = document.getAnimations().filter((a) => Number.isFinite(a.effect?.getComputedTiming().endTime));
    Promise.allSettled(ending.map((a) => a.finished)).then(() => {
        let wait = setTimeout(done, quiet);
        new MutationObserver(() => { clearTimeout(wait); wait = setTimeout(done, quiet); })
            .observe(document, {subtree: true, childList: true, attributes: true, characterData: true});
    });
});
)");
/// The longest the page may take to settle, and the quiet that tells it has.
constexpr auto settleLimit = 1200ms;
constexpr auto settledQuiet = 150ms;
/// An inline SVG logo longer than this is not kept.
constexpr qsizetype longestInlineSvg = 399'999;
/// Downloaded logos smaller than this are placeholders or tracking pixels (`LogoRefusal::tooSmall` names it).
constexpr qsizetype smallestLogoBytes = 201;

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString probeScript()
{
    QFile file(QStringLiteral(":/website/page-probe.js"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

/// Follows the page's first load event after its navigation began; fails
/// when the page ends its renderer first.
struct LoadWatch {
    explicit LoadWatch(ChromiumPage& page)
    {
        QObject::connect(&page, &WebPage::navigationStarted, &page, [started = started] { *started = true; });
        QObject::connect(&page, &ChromiumPage::loadFinished, &page, [started = started, loaded = loaded] {
            if (*started)
                loaded.resolve(Done{});
        });
        QObject::connect(&page, &WebPage::rendererStopped, &page, [loaded = loaded](RendererStop reason) {
            loaded.fail(std::make_exception_ptr(PageStopped(reason)));
        });
    }
    std::shared_ptr<bool> started = std::make_shared<bool>(false);
    Completion<Done> loaded;
};

/// A logo's address as a message shows it: a data address by its kind alone.
std::string sourceText(const QUrl& url)
{
    if (url.scheme() == u"data")
        return "a data: address";
    return url.toDisplayString().toStdString();
}

/// Writes the logo file, making its folder first; why not when it cannot be written.
std::optional<std::string> writeLogo(const std::filesystem::path& file, const QByteArray& bytes)
{
    const auto notSaved = [&file](const std::string& reason) {
        return "The logo couldn't be saved to " + file.string() + ": " + reason;
    };
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return notSaved(error.message());
    try {
        writeFileAtomically(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const FileWriteError& failure) {
        return notSaved(failure.reason());
    }
    return std::nullopt;
}

/// Fails the read when the server answered the page with an HTTP error status.
void checkStatus(const std::optional<ChromiumPage::DocumentResponse>& response)
{
    if (response && response->status >= 400)
        throw WebsiteImporter::ImportError::errorStatus(response->status);
}

/// The address the browser read the page from, as the protocol gives it ("[::1]" for IPv6).
QHostAddress serverAddress(const std::optional<ChromiumPage::DocumentResponse>& response)
{
    if (!response)
        return {};
    QString text = response->remoteAddress;
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    return QHostAddress(text);
}

/// Whether the site counts as public for the files it names: unless both the
/// server the browser read the page from and every address the site's host
/// resolves to are local. The browser's server alone could be a local proxy;
/// our own lookup alone could be answered differently from the browser's.
QCoro::Task<bool> isPublicSite(QUrl address, QHostAddress server, std::chrono::milliseconds limit)
{
    if (server.isNull() || AddressScope::isPublic(server))
        co_return true;
    QObject context;
    const QList<QHostAddress> addresses = co_await lookUpHost(address.host(), limit, &context);
    co_return addresses.isEmpty() || std::any_of(addresses.begin(), addresses.end(), AddressScope::isPublic);
}

} // namespace

WebsiteImporter::WebsiteImporter() : WebsiteImporter(Limits{}) {}

WebsiteImporter::WebsiteImporter(Limits limits) : limits_(limits) {}

std::optional<QUrl> WebsiteImporter::url(std::string_view text)
{
    const std::string trimmed = trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    QString address = QString::fromStdString(trimmed);
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty() || !host.contains(u'.'))
        return std::nullopt;
    return url;
}

std::string WebsiteImporter::host(const QUrl& address)
{
    const QString host = address.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return address.toString(QUrl::FullyEncoded).toStdString();
    return QString(host).remove(QStringLiteral("www.")).toStdString();
}

QCoro::Task<WebsiteImporter::Reading> WebsiteImporter::read(QUrl address, std::filesystem::path folder)
{
    if (!isWebScheme(address))
        throw ImportError::unreachable("only http and https addresses can be read");
    const QString probe = probeScript();
    // The importer may go while the page loads: its limits are copied first.
    const Limits limits = limits_;

    ChromiumPage::Options options;
    options.viewport = QSize(1440, 900);
    options.userAgent = QString::fromLatin1(userAgent);
    options.outsideRequests = true;
    options.navigationTimeout = limits.navigation;
    options.scriptTimeout = limits.script;
    options.intake = limits.intake;
    options.renderers.memoryBytes = limits.rendererMemory;
    try {
        co_return co_await readPage(address, std::move(folder), options, probe, limits);
    } catch (const PageStopped& stop) {
        throw ImportError::stopped(stop.reason());
    }
}

QCoro::Task<WebsiteImporter::Reading> WebsiteImporter::readPage(QUrl address, std::filesystem::path folder,
                                                                ChromiumPage::Options options, QString probe,
                                                                Limits limits)
{
    ChromiumPage page(options);
    LoadWatch watch(page);
    try {
        co_await page.load(address);
    } catch (const NavigationError& error) {
        // An error page without a body fails the navigation itself.
        checkStatus(page.documentResponse());
        throw ImportError::unreachable(browserErrorReason(error.reason()));
    }
    checkStatus(page.documentResponse());
    const auto stalled = std::make_exception_ptr(ImportError::unreachable("the page did not finish loading in time"));
    co_await withTimeLimit(watch.loaded, limits.loading, stalled, &page);
    const WebPage::Arguments settling{{QStringLiteral("limit"), static_cast<double>(settleLimit.count())},
                                      {QStringLiteral("quiet"), static_cast<double>(settledQuiet.count())}};
    try {
        co_await page.runScript(settleScript, settling);
    } catch (const std::exception&) {
        // A page that cannot tell whether it has settled is read as it is.
    }
    const WebPage::Arguments fontsLimit{{QStringLiteral("limit"), static_cast<double>(limits.fonts.count())}};
    try {
        co_await page.runScript(
            QStringLiteral("await Promise.race([document.fonts.ready, new Promise((done) => setTimeout(done, limit))]);"),
            fontsLimit);
    } catch (const std::exception&) {
        // The page's fonts are a nicety: their failure leaves the fallbacks measured.
    }

    const QJsonValue result = co_await page.runIsolatedScript(probe);
    if (!result.isString())
        throw ImportError::unreadable();
    RawPage raw;
    try {
        raw = RawPage::parse(result.toString().toStdString());
    } catch (const std::exception&) {
        throw ImportError::unreadable();
    }
    const bool siteIsPublic =
        co_await isPublicSite(address, serverAddress(page.documentResponse()), limits.download.timeLimit);
    SavedLogo logo = co_await saveLogo(raw, &page, folder, siteIsPublic, limits.download);
    co_return Reading{WebsiteFindings::from(raw, host(address), std::move(logo.file)), std::move(logo.problem)};
}

QCoro::Task<WebsiteImporter::SavedLogo> WebsiteImporter::saveLogo(RawPage page, QPointer<ChromiumPage> browser,
                                                                   std::filesystem::path folder, bool siteIsPublic,
                                                                   LimitedDownload::Limits limits)
{
    const std::filesystem::path assets = folder / "assets";
    // The first logo left out is reported, even when a later candidate stands in for it.
    std::optional<std::string> leftOut;
    const auto refuse = [&leftOut](const LogoRefusal& refusal, std::string_view source) {
        if (!leftOut)
            leftOut = refusal.sentence(source);
    };
    // A logo that cannot be written ends the search: the next one would land in the same folder.
    const auto saved = [&assets, &leftOut](const std::string& name, const QByteArray& bytes) {
        std::optional<std::string> problem = writeLogo(assets / name, bytes);
        return problem ? SavedLogo{std::nullopt, std::move(problem)} : SavedLogo{"assets/" + name, leftOut};
    };

    if (page.logoSvg) {
        const QString markup = QString::fromStdString(*page.logoSvg);
        if (markup.size() > longestInlineSvg) {
            refuse(LogoRefusal::tooLong(), LogoRefusal::inThePage);
        } else {
            try {
                const QByteArray cleaned = co_await SvgLogoCleaner::clean(browser, markup.toUtf8());
                co_return saved("logo.svg", cleaned);
            } catch (const LogoRefusal& refusal) {
                refuse(refusal, LogoRefusal::inThePage);
            }
        }
    }

    std::vector<std::string> candidates;
    if (page.logoImage)
        candidates.push_back(*page.logoImage);
    candidates.insert(candidates.end(), page.icons.begin(), page.icons.end());
    const auto network = std::make_shared<QNetworkAccessManager>();
    const auto mayConnect = [siteIsPublic](const QHostAddress& address) {
        return AddressScope::mayFetch(address, siteIsPublic);
    };
    for (const std::string& candidate : candidates) {
        const QUrl url(QString::fromStdString(candidate), QUrl::StrictMode);
        if (!url.isValid() || !LimitedDownload::isAllowed(url))
            continue;
        std::optional<QByteArray> body = co_await LimitedDownload::fetch(network, url, limits, mayConnect);
        if (!body)
            continue;
        const std::string source = LogoRefusal::at(sourceText(url));
        if (body->size() < smallestLogoBytes) {
            refuse(LogoRefusal::tooSmall(), source);
            continue;
        }
        const std::optional<std::string_view> extension = logoFormat::extension(*body);
        if (!extension) {
            refuse(LogoRefusal::notAnImage(), source);
            continue;
        }
        if (*extension == "svg") {
            try {
                body = co_await SvgLogoCleaner::clean(browser, *body);
            } catch (const LogoRefusal& refusal) {
                refuse(refusal, source);
                continue;
            }
        }
        co_return saved("logo." + std::string(*extension), *body);
    }
    co_return SavedLogo{std::nullopt, leftOut};
}

} // namespace zoetra
