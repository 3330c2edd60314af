#pragma once

#include "app/website/LimitedDownload.hpp"
#include "kit/core/Error.hpp"
#include "kit/core/agents/AgentInstallation.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "kit/core/website/WebsiteFindings.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QPointer>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zoetra {

class AgentHarness;

/// Reads a brand's website off screen: loads the page in headless Chromium (a
/// fresh browser context, a desktop user agent, a 1440 × 900 viewport), runs
/// the page probe in a world of its own, saves the site's logo under the given
/// folder's "assets" and condenses the rest into `WebsiteFindings`.
/// Logos are fetched from public addresses only, unless the site itself is on
/// this machine or the local network (see `AddressScope`). The page is held
/// to a number of requests, a number of bytes and a memory limit (`Limits`);
/// past the bytes or the memory, the read fails.
/// One importer serves one read, on the main thread.
class WebsiteImporter {
public:
    /// The user agent the page sees.
    static constexpr const char* userAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/26.0 Safari/605.1.15";

    /// How long each wait may take and what logo downloads may do.
    struct Limits {
        /// From the request until the server answers.
        std::chrono::milliseconds navigation = std::chrono::seconds(20);
        /// From the answer until the page has loaded.
        std::chrono::milliseconds loading = std::chrono::seconds(30);
        /// The wait for the page's web fonts.
        std::chrono::milliseconds fonts = std::chrono::seconds(5);
        /// Each script run in the page.
        std::chrono::milliseconds script = std::chrono::seconds(30);
        LimitedDownload::Limits download;
        /// The requests and bytes the page may take in.
        ChromiumPage::Options::Intake intake;
        /// The resident memory of the page's renderer.
        std::int64_t rendererMemory = std::int64_t(1) << 30;
    };

    /// A failure of the import; `description()` is the text the user sees.
    class ImportError : public Error {
    public:
        using Error::Error;
        static ImportError unreachable(const std::string& reason)
        {
            return ImportError("The website couldn't be opened: " + reason);
        }
        static ImportError errorStatus(int status)
        {
            return unreachable("the server answered " + std::to_string(status));
        }
        static ImportError unreadable() { return ImportError("The website loaded, but Reelcraft couldn't read its design."); }
        /// The page was ended for what it took (memory or data), or crashed.
        static ImportError stopped(RendererStop reason)
        {
            switch (reason) {
            case RendererStop::outOfMemory:
                return unreachable("the page used too much memory");
            case RendererStop::tooMuchData:
                return unreachable("the site sent more data than an import reads");
            case RendererStop::crashed:
                return unreachable("the page crashed");
            case RendererStop::notAnswering:
                break;
            }
            return unreachable("the page stopped answering");
        }
    };

    WebsiteImporter();
    explicit WebsiteImporter(Limits limits);

    /// A typed text as a web address: trimmed, "https://" put in front when it
    /// names no scheme; none when it is empty, does not parse, is not http or
    /// https, or its host has no ".".
    static std::optional<QUrl> url(std::string_view text);

    /// What a read yields.
    struct Reading {
        WebsiteFindings findings;
        /// Why the site's logo was not saved, when it could not be written or
        /// was left out (not a real image, or an SVG the cleaner refused): the
        /// text the user sees. A logo left out is reported even when an icon
        /// was saved in its place.
        std::optional<std::string> logoNotSaved;
    };

    /// Loads and probes the page at `address`, saves its logo under
    /// `folder`/assets and returns what the site shows. Throws `ImportError`
    /// (an HTTP error status of the page included), or the page's own script
    /// error when the probe fails inside the page; a failed read leaves
    /// `folder` untouched.
    QCoro::Task<Reading> read(QUrl address, std::filesystem::path folder);

    /// The site's name for the findings: the host without any "www.", or the
    /// whole address when it has no host.
    static std::string host(const QUrl& address);

    /// Asks the agent once, as an art director and with no editor tools, to turn
    /// the findings into prose, in a temporary folder removed afterwards; returns
    /// the agent's whole reply text. An error event of the agent fails with
    /// `ImportError::unreachable`.
    static QCoro::Task<std::string> askArtDirector(WebsiteFindings findings, std::shared_ptr<const AgentHarness> harness,
                                                   AgentInstallation installation);

    /// The art direction in the art director's reply (`askArtDirector`), and
    /// why it gives no prose when it gives none.
    static QCoro::Task<ArtDirectorProse::ProseReading> writeProse(WebsiteFindings findings,
                                                               std::shared_ptr<const AgentHarness> harness,
                                                               AgentInstallation installation);

private:
    /// `read` in a page made with `options`; a page that ends its renderer
    /// fails it with `PageStopped`.
    static QCoro::Task<Reading> readPage(QUrl address, std::filesystem::path folder, ChromiumPage::Options options,
                                         QString probe, Limits limits);

    /// The saved logo's path relative to the folder, or why it could not be saved.
    struct SavedLogo {
        std::optional<std::string> file;
        std::optional<std::string> problem;
    };

    /// Saves the page's logo. A download's type is read from its bytes, never
    /// from its address: only PNG, JPEG, WebP and SVG are kept, and every SVG
    /// is cleaned with the help of `browser`, the page it came from.
    static QCoro::Task<SavedLogo> saveLogo(RawPage page, QPointer<ChromiumPage> browser, std::filesystem::path folder,
                                           bool siteIsPublic, LimitedDownload::Limits limits);

    Limits limits_;
};

} // namespace zoetra
