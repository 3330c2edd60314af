#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

// Runs the real program's window-less `--render` mode on a small project with
// the real player page, esbuild and headless Chromium.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path root = project.path();
        test::writeFile(root / "timeline.json", R"({"version": 1, "name": "Fixture", "fps": 30, "width": 320,
            "height": 180, "scenes": ["red", "boom", "01#hello", "50%"], "audio": []})");
        test::writeFile(root / "scenes/red/scene.json",
                        R"({"id": "red", "duration": {"ms": 2000}, "background": "#ff0000"})");
        test::writeFile(root / "scenes/01#hello/scene.json",
                        R"({"id": "01#hello", "duration": {"ms": 2000}, "background": "#00ff00"})");
        test::writeFile(root / "scenes/50%/scene.json",
                        R"({"id": "50%", "duration": {"ms": 2000}, "background": "#0000ff"})");
        test::writeFile(root / "scenes/boom/scene.json",
                        R"({"id": "boom", "duration": {"ms": 2000}, "layers": [{"id": "b", "type": "Boom"}]})");
        test::writeFile(root / "scenes/boom/Boom.tsx", R"(import { defineLayer } from "@zoetra/runtime";
export const Boom = defineLayer({ params: [], component: () => { throw new Error("Boom while drawing"); } });
)");
    }

    struct Outcome {
        int status;
        QString standardOutput;
        QString standardError;
    };

    Outcome render(const std::string& scene, const fs::path& output)
    {
        QProcess program;
        program.start(QString::fromStdString(std::string(ZOETRA_TEST_BINARY_DIR) + "/bin/reelcraft"),
                      {"--render", QString::fromStdString(project.path().string()), QString::fromStdString(scene),
                       "0.5", QString::fromStdString(output.string())});
        EXPECT_TRUE(program.waitForFinished(120000));
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    test::TemporaryFolder project, output;
};

TEST_F(RenderCommand, writesAPngOfTheVideosSizeAndPrintsItsPath)
{
    const fs::path png = output.path() / "frame.png";
    const Outcome outcome = render("red", png);
    ASSERT_EQ(outcome.status, 0) << outcome.standardError.toStdString();
    EXPECT_EQ(outcome.standardOutput, QString::fromStdString(png.string()) + "\n");
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(320, 180));
    EXPECT_EQ(image.pixelColor(160, 90).name(), "#ff0000");
}

// Scene ids are folder names, and "#", "?" and "%" mean something in an address.
TEST_F(RenderCommand, rendersScenesWhoseIdsHoldAddressSyntax)
{
    struct Case {
        std::string scene;
        const char* color;
    };
    const Case cases[] = {{"01#hello", "#00ff00"}, {"50%", "#0000ff"}};
    int index = 0;
    for (const Case& c : cases) {
        const fs::path png = output.path() / ("frame" + std::to_string(index++) + ".png");
        const Outcome outcome = render(c.scene, png);
        ASSERT_EQ(outcome.status, 0) << c.scene << ": " << outcome.standardError.toStdString();
        const QImage image(QString::fromStdString(png.string()));
        ASSERT_EQ(image.size(), QSize(320, 180)) << c.scene;
        EXPECT_EQ(image.pixelColor(160, 90).name(), c.color) << c.scene;
    }
}

TEST_F(RenderCommand, failuresGoToStandardErrorWithStatusOneAndNoFile)
{
    const fs::path png = output.path() / "frame.png";
    const Outcome unknown = render("nope", png);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.standardError, "No scene \"nope\" in timeline.json\n");
    EXPECT_FALSE(fs::exists(png));

    const Outcome thrown = render("boom", png);
    EXPECT_EQ(thrown.status, 1);
    EXPECT_TRUE(thrown.standardError.contains("Boom while drawing")) << thrown.standardError.toStdString();
    EXPECT_FALSE(fs::exists(png));
}

} // namespace
} // namespace zoetra
