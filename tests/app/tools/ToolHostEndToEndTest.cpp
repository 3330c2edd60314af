// The tool host as agents meet it: the real loopback server, esbuild, the
// player page in headless Chromium, and the installed in-project command.
#include "app/model/OpenProject.hpp"
#include "app/tools/LoopbackToolHost.hpp"

#include "testing/Files.hpp"
#include "testing/LoopbackRequest.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

/// One project shared by the suite's cases (its browser starts once): a red
/// scene and a scene whose layer does not compile.
class ToolHostEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new test::TemporaryFolder;
        const fs::path root = folder->path();
        test::writeFile(root / "timeline.json", R"({"version":1,"name":"Tools","fps":30,"width":640,"height":360,
            "scenes":["red","broken"],"audio":[]})");
        test::writeFile(root / "scenes/red/scene.json", R"({"id":"red","duration":{"ms":1000},"background":"#ff0000"})");
        test::writeFile(root / "scenes/broken/scene.json",
                        R"({"id":"broken","duration":{"ms":1000},"layers":[{"id":"b","type":"Broken"}]})");
        test::writeFile(root / "scenes/broken/Broken.tsx", "export const Broken = (;\n");
        rig = new test::ModelRig;
        rig->model().openProject().reload(root);
        host = new LoopbackToolHost;
        test::runTask(host->start(rig->model().toolContext()));
        host->install(root);
    }

    static void TearDownTestSuite()
    {
        delete host;
        delete rig;
        delete folder;
    }

    static test::ProgramOutcome zoetra(const QStringList& arguments)
    {
        return test::runProgram(folder->path() / ".zoetra/bin/zoetra", arguments, folder->path());
    }

    static inline test::TemporaryFolder* folder = nullptr;
    static inline test::ModelRig* rig = nullptr;
    static inline LoopbackToolHost* host = nullptr;
};

TEST_F(ToolHostEndToEnd, renderFrameOverTheProtocolAnswersAScaledPngOfTheScene)
{
    const QByteArray call =
        R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"render_frame","arguments":{"t":0.5}}})";
    const test::LoopbackAnswer answer = test::postToLoopback(host->port(), "/mcp?scope=scene:red", call, host->token());
    ASSERT_EQ(answer.status, 200);
    const JSONValue result = JSONValue::decode(answer.body.toStdString())["result"].value_or(nullptr);
    ASSERT_EQ(result["isError"], JSONValue(false)) << answer.body.toStdString();
    const JSONValue::Array content = result["content"]->asArray();
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0]["text"], JSONValue("red at 0.500s (frame 15, 640\u00D7360)"));
    EXPECT_EQ(content[1]["mimeType"], JSONValue("image/png"));
    const QImage frame = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(content[1]["data"]->asString())), "PNG");
    ASSERT_EQ(frame.size(), QSize(1280, 720));
    EXPECT_EQ(frame.pixelColor(640, 360).name(), "#ff0000");
}

TEST_F(ToolHostEndToEnd, theInstalledCommandListsFiveCommands)
{
    const test::ProgramOutcome help = zoetra({"help"});
    ASSERT_EQ(help.exitCode, 0) << help.standardError.toStdString();
    const QStringList commands = help.standardOutput.split('\n').filter(QRegularExpression("^  \\w"));
    EXPECT_EQ(commands.size(), 5) << help.standardOutput.toStdString();
    for (const char* name : {"render_frame", "render_strip", "validate", "get_timing", "seam_check"})
        EXPECT_TRUE(help.standardOutput.contains(QStringLiteral("  %1  \u2014 ").arg(name))) << name;
    EXPECT_FALSE(help.standardOutput.contains("approve"));
}

TEST_F(ToolHostEndToEnd, theCommandSavesAStripIntoTheProjectsRendersFolder)
{
    const test::ProgramOutcome strip = zoetra({"render_strip", "count=3", "scene=red"});
    ASSERT_EQ(strip.exitCode, 0) << strip.standardError.toStdString();
    const QStringList lines = strip.standardOutput.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << strip.standardOutput.toStdString();
    EXPECT_EQ(lines[0], "red: 0.000s, 0.500s, 0.967s");
    const fs::path saved = lines[1].toStdString();
    EXPECT_EQ(saved.parent_path(), folder->path() / ".zoetra" / "renders");
    const QImage sheet(lines[1], "PNG");
    EXPECT_EQ(sheet.width(), 3 * 640 + 4 * 12);
}

TEST_F(ToolHostEndToEnd, validatingASceneThatDoesNotBuildFailsWithTheBuildLog)
{
    const test::ProgramOutcome validate = zoetra({"validate", "scene=broken"});
    EXPECT_NE(validate.exitCode, 0);
    EXPECT_TRUE(validate.standardError.startsWith("broken has problems:\n- Build failed:\n")) << validate.standardError.toStdString();
    EXPECT_TRUE(validate.standardError.contains("Broken.tsx")) << validate.standardError.toStdString();
    EXPECT_EQ(validate.standardOutput, "");
}

TEST_F(ToolHostEndToEnd, argumentsTheEditorCannotReadFailTheCommandWithTheReason)
{
    // 1e400 is JSON's grammar but no number JSON holds: the scene asked for is
    // not checked, so the selected one must not be answered for in its place.
    const test::ProgramOutcome validate = zoetra({"validate", "scene=nosuch", "x=1e400"});
    EXPECT_NE(validate.exitCode, 0);
    EXPECT_EQ(validate.standardError, "Nothing was run. Invalid JSON at byte 22: unexpected character\n");
    EXPECT_EQ(validate.standardOutput, "");
}

} // namespace
} // namespace zoetra
