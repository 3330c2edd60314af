#include "kit/web/player/PlayerScripts.hpp"

#include "kit/web/ZoetraSchemeHandler.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

// A scene id is a folder name and may hold what a URL reads as its own syntax;
// the page resolves the module address against the player page, and the scheme
// handler must find the scene's module under the build folder.
TEST(PlayerScripts, moduleUrlLeadsBackToTheScenesModule)
{
    struct Case {
        std::string sceneId;
        QString url;
    };
    const Case cases[] = {
        {"01-title", "/build/01-title.mjs?v=7"},
        {"01#hello", "/build/01%23hello.mjs?v=7"},
        {"50%", "/build/50%25.mjs?v=7"},
        {"a?b", "/build/a%3Fb.mjs?v=7"},
        {"two words", "/build/two%20words.mjs?v=7"},
        {"caf\xC3\xA9", "/build/caf%C3%A9.mjs?v=7"},
    };
    test::TemporaryFolder folder;
    const std::filesystem::path build = std::filesystem::canonical(folder.path()) / "project/.zoetra/build";
    for (const Case& c : cases)
        test::writeFile(build / (c.sceneId + ".mjs"), "export {};");
    ZoetraSchemeHandler handler(folder.path() / "web");
    handler.projectRoot = folder.path() / "project";
    for (const Case& c : cases) {
        const QString url = PlayerScripts::moduleUrl(c.sceneId, "7");
        EXPECT_EQ(url, c.url) << c.sceneId;
        const QUrl requested = ZoetraSchemeHandler::playerPage().resolved(QUrl(url));
        EXPECT_EQ(requested.query(), QStringLiteral("v=7")) << c.sceneId;
        EXPECT_EQ(handler.resolve(requested.path(QUrl::FullyDecoded)),
                  build / (c.sceneId + ".mjs"))
            << c.sceneId;
    }
}

} // namespace
} // namespace zoetra
