#include "app/platform/WebEnginePage.hpp"
#include "kit/web/WebPageError.hpp"

#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

// The scheme must be known before the test program's application object exists.
const bool webEnginePrepared = (prepareWebEngine(), true);

using test::writeFile;

TEST(WebEnginePage, servesTheSchemeCarriesMessagesAndAwaitsScripts)
{
    ASSERT_TRUE(webEnginePrepared);
    test::TemporaryFolder folder;
    writeFile(folder.path() / "web/page.html", R"(<!doctype html><html><body><script type="module">
import { answer } from '/build/answer.mjs?v=3';
window.answer = answer;
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready', answer });
</script></body></html>)");
    writeFile(folder.path() / "project/.zoetra/build/answer.mjs", "export const answer = 42;");

    WebEnginePage page;
    page.schemeHandler() = ZoetraSchemeHandler(folder.path() / "web");
    page.schemeHandler().projectRoot = folder.path() / "project";
    QJsonArray messages;
    QObject::connect(&page, &WebPage::messageReceived, [&](const QJsonValue& body) { messages.append(body); });
    test::runTask(page.load(QUrl("zoetra://app/web/page.html")));
    test::waitUntil([&messages] { return !messages.isEmpty(); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).toObject(), (QJsonObject{{"type", "ready"}, {"answer", 42}}));

    const QJsonValue result = test::runTask(page.runScript(
        "await new Promise((r) => setTimeout(r, 20)); return [window.answer + t, label, nothing];",
        {{"t", 0.5}, {"label", "it's \"quoted\" </script>"}, {"nothing", QJsonValue()}}));
    EXPECT_EQ(result.toArray(), (QJsonArray{42.5, "it's \"quoted\" </script>", QJsonValue()}));
    EXPECT_TRUE(test::runTask(page.runScript("window.answer")).isNull()) << "no return gives null";

    try {
        test::runTask(page.runScript("throw new TypeError('no scene ' + id)", {{"id", "intro"}}));
        FAIL() << "the rejection was lost";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.description(), "TypeError: no scene intro");
    }
}

} // namespace
} // namespace zoetra
