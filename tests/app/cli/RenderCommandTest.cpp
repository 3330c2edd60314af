#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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
            "height": 180, "scenes": ["red", "boom", "hog", "01#hello", "50%"], "audio": []})");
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
        // Typed arrays never written to: they claim memory without taking RAM.
        test::writeFile(root / "scenes/hog/scene.json",
                        R"({"id": "hog", "duration": {"ms": 2000}, "layers": [{"id": "h", "type": "Hog"}]})");
        test::writeFile(root / "scenes/hog/Hog.tsx", R"(import { defineLayer } from "@zoetra/runtime";
export const Hog = defineLayer({ params: [], component: () => null });
const keep = []; for (;;) keep.push(new Float64Array(1 << 24));
)");
    }

    struct Outcome {
        int status;
        QString standardOutput;
        QString standardError;
    };

    Outcome render(const std::string& scene, const fs::path& output, const QString& seconds = "0.5")
    {
        QProcess program;
        program.start(QString::fromStdString(std::string(ZOETRA_TEST_BINARY_DIR) + "/bin/reelcraft"),
                      {"--render", QString::fromStdString(project.path().string()), QString::fromStdString(scene),
                       seconds, QString::fromStdString(output.string())});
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

TEST_F(RenderCommand, aTimePastTheScenesEndRendersWithAWarningNamingItsLength)
{
    const fs::path png = output.path() / "late.png";
    const Outcome outcome = render("red", png, "5");
    ASSERT_EQ(outcome.status, 0) << outcome.standardError.toStdString();
    EXPECT_EQ(outcome.standardOutput, QString::fromStdString(png.string()) + "\n");
    EXPECT_EQ(outcome.standardError, "warning: 5s lies past the end of scene \"red\", which lasts 2s\n");
    EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(320, 180));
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

    const Outcome hog = render("hog", png);
    EXPECT_EQ(hog.status, 1);
    EXPECT_EQ(hog.standardError, "The scene used too much memory\n");
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(RenderCommand, writesPngsWhoseNamesAreAsLongAsAllowed)
{
    for (const int length : {224, 255}) {
        const fs::path png = output.path() / (std::string(length - 4, 'f') + ".png");
        const Outcome outcome = render("red", png);
        ASSERT_EQ(outcome.status, 0) << length << ": " << outcome.standardError.toStdString();
        EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(320, 180)) << length;
        fs::remove(png);
        EXPECT_TRUE(fs::is_empty(output.path())) << length;
    }
}

// The destination is checked first: the scene here would fail while drawing, with another message.
TEST_F(RenderCommand, aDestinationThatCannotBeWrittenFailsBeforeRendering)
{
    fs::create_directory(output.path() / "folder");
    struct Case {
        fs::path destination;
        std::string reason;
    };
    const Case cases[] = {
        {output.path() / "folder", "Is a directory"},
        {output.path() / "missing/frame.png", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = render("boom", c.destination);
        EXPECT_EQ(outcome.status, 1) << c.destination;
        EXPECT_EQ(outcome.standardError.toStdString(), "Couldn't write " + c.destination.string() + ": " + c.reason + "\n");
        EXPECT_EQ(outcome.standardOutput, "");
        EXPECT_EQ(std::distance(fs::directory_iterator(output.path()), {}), 1) << "only the folder";
        EXPECT_TRUE(fs::is_empty(output.path() / "folder"));
    }
}

TEST_F(RenderCommand, aFolderThatCannotBeWrittenFailsBeforeRendering)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path locked = output.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path png = locked / "frame.png";
    const Outcome outcome = render("boom", png);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.standardError.toStdString(), "Couldn't write " + png.string() + ": Permission denied\n");
    EXPECT_TRUE(fs::is_empty(locked));
}

/// The ids of the processes whose parent is `parent` and whose command is `name`.
std::vector<pid_t> childrenNamed(qint64 parent, const std::string& name)
{
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(" + name + ")") == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        std::string state;
        qint64 parentId = 0;
        if (fields >> state >> parentId && parentId == parent && state != "Z")
            children.push_back(std::stoi(entry.path().filename().string()));
    }
    return children;
}

bool isRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    return std::getline(stat, line) && line.substr(line.rfind(')') + 2, 1) != "Z";
}

// A build that hangs (a scene that imports a FIFO) must not keep esbuild
// running after the program is killed.
TEST_F(RenderCommand, aKilledRenderTakesItsBuildAlong)
{
    ASSERT_EQ(::mkfifo((project.path() / "scenes/red/Feed.ts").c_str(), 0600), 0);
    QProcess program;
    program.start(QString::fromStdString(std::string(ZOETRA_TEST_BINARY_DIR) + "/bin/reelcraft"),
                  {"--render", QString::fromStdString(project.path().string()), "red", "0.5",
                   QString::fromStdString((output.path() / "frame.png").string())});
    ASSERT_TRUE(program.waitForStarted());
    std::vector<pid_t> builds;
    test::waitUntil([&] {
        builds = childrenNamed(program.processId(), "esbuild");
        return !builds.empty() || program.state() == QProcess::NotRunning;
    });
    ASSERT_EQ(builds.size(), 1u) << "esbuild never ran";
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    program.waitForFinished();
    EXPECT_TRUE(test::waitUntil([&] { return !isRunning(builds.front()); }, std::chrono::seconds(10)));
}

} // namespace
} // namespace zoetra
