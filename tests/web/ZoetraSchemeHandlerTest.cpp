#include "kit/web/ZoetraSchemeHandler.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace zoetra {
namespace {

using test::writeFile;

class ZoetraSchemeHandlerTest : public ::testing::Test {
protected:
    ZoetraSchemeHandlerTest() : handler(folder.path() / "web")
    {
        writeFile(folder.path() / "web/player.html", "<html>player</html>");
        writeFile(folder.path() / "web/runtime/runtime.mjs", "export {}");
        writeFile(folder.path() / "web/UPPER.JS", "x");
        writeFile(folder.path() / "project/assets/logo.svg", "<svg/>");
        writeFile(folder.path() / "project/assets/data.zzqq", "?");
        writeFile(folder.path() / "project/empty.txt", "");
        writeFile(folder.path() / "project/.zoetra/build/01-title.mjs", "export default 1;");
        writeFile(folder.path() / "project/.zoetra/build2/x", "sibling");
        writeFile(folder.path() / "secret.txt", "outside");
    }

    test::TemporaryFolder folder;
    ZoetraSchemeHandler handler;
};

TEST_F(ZoetraSchemeHandlerTest, answersEachAddressAsItsRootAllows)
{
    handler.projectRoot = folder.path() / "project";
    struct Case {
        const char* url;
        int status;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"zoetra://app/web/player.html", 200, "text/html", "<html>player</html>"},
        {"zoetra://app/web/runtime/runtime.mjs", 200, "text/javascript", "export {}"},
        {"zoetra://app/build/01-title.mjs?v=7", 200, "text/javascript", "export default 1;"},
        {"zoetra://other-host/build/01-title.mjs#frag", 200, "text/javascript", "export default 1;"},
        {"zoetra://app/project/assets/logo.svg", 200, "image/svg+xml", "<svg/>"},
        {"zoetra://app/project/assets/data.zzqq", 200, "application/octet-stream", "?"},
        {"zoetra://app/project/empty.txt", 200, "text/plain", ""},
        {"zoetra://app//web//player.html", 200, "text/html", "<html>player</html>"},
        {"zoetra://app/project/assets/../assets/logo.svg", 200, "image/svg+xml", "<svg/>"},
        // Leaving the root, plainly or percent-encoded, and sibling folders sharing the root's name.
        {"zoetra://app/project/../secret.txt", 404, "", ""},
        {"zoetra://app/project/%2e%2e/secret.txt", 404, "", ""},
        {"zoetra://app/project/%2E%2E%2Fsecret.txt", 404, "", ""},
        {"zoetra://app/build/../build2/x", 404, "", ""},
        {"zoetra://app/web/../../secret.txt", 404, "", ""},
        {"zoetra://app/project/assets/logo.svg%00.png", 404, "", ""},
        // No rest, unknown or differently cased root, folders, missing files.
        {"zoetra://app/web", 404, "", ""},
        {"zoetra://app/web/", 404, "", ""},
        {"zoetra://app/", 404, "", ""},
        {"zoetra://app/other/x", 404, "", ""},
        {"zoetra://app/Web/player.html", 404, "", ""},
        {"zoetra://app/project/assets", 404, "", ""},
        {"zoetra://app/project/assets/", 404, "", ""},
        {"zoetra://app/project/missing.png", 404, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto response = handler.respond(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, QByteArray(c.body));
        if (c.status == 200) {
            ASSERT_EQ(response.headers.size(), 3u) << "no CORS header opens the files to other origins";
            EXPECT_EQ(response.header("Content-Type"), QByteArray(c.type));
            EXPECT_EQ(response.header("Content-Length"), QByteArray::number(qsizetype(std::strlen(c.body))));
            EXPECT_EQ(response.header("Cache-Control"), "no-store");
        } else {
            EXPECT_TRUE(response.headers.empty());
        }
    }
}

TEST_F(ZoetraSchemeHandlerTest, symbolicLinksServeOnlyWhatStaysInsideTheirRoot)
{
    namespace fs = std::filesystem;
    const fs::path project = folder.path() / "project";
    writeFile(folder.path() / "outside/notes.txt", "outside folder");
    fs::create_symlink(folder.path() / "secret.txt", project / "assets/secret.txt");
    fs::create_symlink("../../secret.txt", project / "assets/relative-secret.txt");
    fs::create_symlink(folder.path() / "outside", project / "assets/linked-folder");
    fs::create_symlink(folder.path() / "project/.zoetra", project / "assets/up-and-out");
    fs::create_symlink("logo.svg", project / "assets/alias.svg");
    fs::create_symlink(project / "assets", project / "linked-assets");
    fs::create_symlink(project / "empty.txt", project / ".zoetra/build/from-project.txt");
    // A project reached through a link of its own is still served.
    fs::create_symlink(project, folder.path() / "project-link");
    handler.projectRoot = folder.path() / "project-link";

    struct Case {
        const char* url;
        int status;
    };
    const Case cases[] = {
        {"zoetra://app/project/assets/secret.txt", 404},
        {"zoetra://app/project/assets/relative-secret.txt", 404},
        {"zoetra://app/project/assets/linked-folder/notes.txt", 404},
        {"zoetra://app/project/assets/linked-folder/../../secret.txt", 404},
        {"zoetra://app/project/../outside/notes.txt", 404},
        {"zoetra://app/build/from-project.txt", 404}, // inside the project, outside the build folder
        {"zoetra://app/project/assets/up-and-out/build/01-title.mjs", 200},
        {"zoetra://app/project/assets/alias.svg", 200},
        {"zoetra://app/project/linked-assets/logo.svg", 200},
        {"zoetra://app/project/assets/logo.svg", 200},
        {"zoetra://app/build/01-title.mjs", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto response = handler.respond(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(response.status, c.status);
        if (c.status == 404) {
            EXPECT_TRUE(response.body.isEmpty());
        }
    }
}

TEST_F(ZoetraSchemeHandlerTest, projectAndBuildAnswerNothingWithoutAProjectAndFollowItsChanges)
{
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/project/empty.txt")).status, 404);
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/build/01-title.mjs")).status, 404);
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/web/player.html")).status, 200);

    handler.projectRoot = folder.path() / "project";
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/build/01-title.mjs")).status, 200);
    writeFile(folder.path() / "project/.zoetra/build/01-title.mjs", "changed");
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/build/01-title.mjs")).body, "changed");

    handler.projectRoot = folder.path() / "web";
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/build/01-title.mjs")).status, 404);
    EXPECT_EQ(handler.respond(QUrl("zoetra://app/project/player.html")).status, 200);
}

TEST(ZoetraSchemeHandlerMime, fixedTableIsExactAndCaseSensitive)
{
    EXPECT_EQ(ZoetraSchemeHandler::mimeType("a/b.mjs"), "text/javascript");
    EXPECT_EQ(ZoetraSchemeHandler::mimeType("b.js"), "text/javascript");
    EXPECT_EQ(ZoetraSchemeHandler::mimeType("b.html"), "text/html");
    EXPECT_EQ(ZoetraSchemeHandler::mimeType("b.png"), "image/png");
    EXPECT_EQ(ZoetraSchemeHandler::mimeType("noextension"), "application/octet-stream");
}

} // namespace
} // namespace zoetra
