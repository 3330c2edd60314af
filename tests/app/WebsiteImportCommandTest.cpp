#include "app/cli/HeadlessCommand.hpp"

#include "kit/core/ArtDirection.hpp"

#include "testing/FixtureSite.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <regex>

namespace zoetra {
namespace {

TEST(WebsiteImportCommandTest, theModeTakesTheTwoArgumentsAfterTheFirstOccurrenceOfItsFlag)
{
    struct Case {
        QStringList arguments;
        std::optional<QStringList> taken;
    };
    const Case cases[] = {
        {{"reelcraft"}, std::nullopt},
        {{"reelcraft", "--import-website", "site.com"}, std::nullopt},
        {{"reelcraft", "--import-website", "site.com", "project"}, QStringList{"site.com", "project"}},
        {{"reelcraft", "--no-agent", "--import-website", "a.com", "p", "extra"}, QStringList{"a.com", "p"}},
        {{"reelcraft", "--import-website", "a.com", "p", "--import-website", "b.com", "q"}, QStringList{"a.com", "p"}},
        {{"reelcraft", "--import-website", "a.com", "--import-website", "b.com", "q"}, QStringList{"a.com", "--import-website"}},
        {{"reelcraft", "--import-websites", "a.com", "p"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadlessCommand::argumentsAfter(c.arguments, QStringLiteral("--import-website"), 2), c.taken);
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string error;
};

/// Runs the program while this thread's event loop keeps serving the fixture site.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::seconds(90), &loop, &QEventLoop::quit);
    process.start(QStringLiteral(ZOETRA_TEST_BINARY_DIR "/bin/reelcraft"), arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

TEST(WebsiteImportCommandTest, importWebsiteWithoutAgentPrintsTheArtDirectionAndSavesOnlyTheLogo)
{
    test::FixtureSite site;
    site.page("/", R"(<html><head><meta property="og:site_name" content="Moss"><meta name="description" content="Quiet tools.">
<style>body { background: #F5F1E8; } h1 { color: #1B3B2F; font: 600 48px "Moss Serif"; }</style></head>
<body><header><a class="logo" href="/"><svg width="30" height="30"><circle cx="15" cy="15" r="15" fill="#1B3B2F"/></svg></a></header>
<h1>Calm software</h1></body></html>)");
    test::TemporaryFolder project;

    const ProgramRun run = runProgram({"--no-agent", "--import-website", QString::fromStdString(site.address()),
                                QString::fromStdString(project.path().string())});
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_TRUE(std::regex_match(run.error, std::regex("read in [0-9]+\\.[0-9]s\n"))) << run.error;
    ASSERT_GE(run.out.size(), 2u);
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n") << "the encoded text's own line break, then one more";

    const ArtDirection direction = ArtDirection::parse(run.out);
    EXPECT_EQ(direction.encoded() + "\n", run.out);
    ASSERT_FALSE(direction.palette.empty());
    EXPECT_EQ(direction.palette.front(), (ArtDirection::Swatch{"Background", "#F5F1E8", "The page's main canvas"}));
    ASSERT_FALSE(direction.typography.empty());
    EXPECT_EQ(direction.typography.front().font, "Moss Serif");
    EXPECT_EQ(direction.logo, (ArtDirection::Logo{"assets/logo.svg", ""}));
    ASSERT_EQ(direction.notes.size(), 1u);
    EXPECT_EQ(direction.notes.front(),
              (ArtDirection::Note{"From the website", "Moss \u2014 127.0.0.1. Quiet tools.\nOn the site: Calm software"}));
    EXPECT_TRUE(std::filesystem::exists(project.path() / "assets/logo.svg"));
    EXPECT_FALSE(std::filesystem::exists(project.path() / "art-direction.json"));
}

TEST(WebsiteImportCommandTest, importWebsiteFailureWritesTheErrorTextAndExitsWithOne)
{
    test::TemporaryFolder project;
    const ProgramRun run = runProgram({"--import-website", QString::fromStdString(test::closedPortAddress()), QString::fromStdString(project.path().string()),
                                "--no-agent"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.error, "The website couldn't be opened: net::ERR_CONNECTION_REFUSED\n");
}

} // namespace
} // namespace zoetra
