/*
 * Runs scripts against a real page served from a temporary folder and checks what crosses between
 * the page's own scripts and isolated ones. The document and the user agent are visible to both,
 * while globals set by the page stay out of the isolated script. A second test opens an address
 * the browser refuses and checks that its error code reaches the caller inside a NavigationError.
 */
#include "kit/web/ChromiumPage.hpp"
#include "kit/web/WebPageError.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <fstream>

namespace zoetra::chromiumPageWorldsTest {
namespace {

using namespace std::chrono_literals;

// A page with a global of its own and an image that keeps its load event back a little.
const char* const pageHtml = R"(<!doctype html>
<html><body><h1>Hello</h1>
<script>window.secret = 42; document.body.dataset.seen = 'yes';</script>
<img src="/web/pixel.png"></body></html>)";

TEST(ChromiumPageWorldsTest, isolatedScriptsSeeTheDocumentButNotThePageScriptsAndTheUserAgentIsOverridden)
{
    test::TemporaryFolder folder;
    std::ofstream(folder.path() / "page.html") << pageHtml;
    std::ofstream(folder.path() / "pixel.png") << "not really a picture";

    ChromiumPage::Options options;
    options.userAgent = "TestAgent/1.0 (fixture)";
    ChromiumPage page(options);
    // Must be set before the load: the address path /web/page.html is answered from page.html in
    // this folder.
    page.schemeHandler() = ZoetraSchemeHandler(folder.path());
    int loads = 0;
    QObject::connect(&page, &ChromiumPage::loadFinished, [&] { ++loads; });
    test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
    // The signal is awaited apart from the load task, and the count then shows that it came once.
    EXPECT_TRUE(test::waitUntil([&loads] { return loads > 0; }));
    EXPECT_EQ(loads, 1);

    const QJsonValue main = test::runTask(page.runScript("return [typeof window.secret, navigator.userAgent]"));
    EXPECT_EQ(main.toArray(), (QJsonArray{"number", "TestAgent/1.0 (fixture)"}));

    // The script can use await at its top level, and the argument arrives as a plain variable
    // named greeting.
    const QJsonValue isolated = test::runTask(page.runIsolatedScript(
        "await null; return [typeof window.secret, document.querySelector('h1').textContent, "
        "document.body.dataset.seen, navigator.userAgent, greeting]",
        {{"greeting", "hi"}}));
    EXPECT_EQ(isolated.toArray(), (QJsonArray{"undefined", "Hello", "yes", "TestAgent/1.0 (fixture)", "hi"}));

    try {
        test::runTask(page.runIsolatedScript("throw new Error('probe failed')"));
        FAIL() << "the error was lost";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.description(), "Error: probe failed");
    }
}

TEST(ChromiumPageWorldsTest, aFailedNavigationNamesTheBrowsersReason)
{
    ChromiumPage::Options options;
    options.outsideRequests = true;
    ChromiumPage page(options);
    try {
        // Chromium keeps a list of blocked ports that includes 9, so the result does not depend on
        // what listens there.
        test::runTask(page.load(QUrl("http://127.0.0.1:9/")));
        FAIL() << "the browser refuses the discard port";
    } catch (const NavigationError& error) {
        EXPECT_EQ(error.reason(), "net::ERR_UNSAFE_PORT");
        EXPECT_EQ(error.description(), "The page http://127.0.0.1:9/ could not be opened: net::ERR_UNSAFE_PORT");
    }
}

} // namespace
} // namespace zoetra::chromiumPageWorldsTest
