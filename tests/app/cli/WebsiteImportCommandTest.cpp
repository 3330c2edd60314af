#include "app/cli/HeadlessCommand.hpp"

#include "kit/core/documents/ArtDirection.hpp"

#include "testing/Files.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <unistd.h>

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
ProgramRun runProgram(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZOETRA_TEST_BINARY_DIR "/bin/reelcraft"), arguments);
    if (!test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(90))) {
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

TEST(WebsiteImportCommandTest, aLogoLeftOutIsReportedOnStandardErrorAndTheImportStillSucceeds)
{
    test::FixtureSite site;
    site.page("/", R"(<html><head><title>Moss</title></head>
<body><header><a class="logo" href="/"><img src="/files/logo.png" alt="Moss"></a></header><h1>Calm software</h1></body></html>)");
    site.file("/files/logo.png", QByteArray("GIF89a") + QByteArray(300, '\1'), "image/png");
    test::TemporaryFolder project;

    const ProgramRun run = runProgram({"--no-agent", "--import-website", QString::fromStdString(site.address()),
                                       QString::fromStdString(project.path().string())});
    ASSERT_EQ(run.status, 0) << run.error;
    const std::string leftOut = "The logo at " + site.address("/files/logo.png") +
                                " was left out: it is not a PNG, JPEG, WebP or SVG image.\n";
    ASSERT_GE(run.error.size(), leftOut.size()) << run.error;
    EXPECT_EQ(run.error.substr(run.error.size() - leftOut.size()), leftOut);
    const std::optional<ArtDirection::Logo> logo = ArtDirection::parse(run.out).logo;
    EXPECT_FALSE(logo && logo->file) << "no logo file is named";
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST(WebsiteImportCommandTest, importWebsiteFailureWritesTheErrorTextAndExitsWithOne)
{
    test::TemporaryFolder project;
    const ProgramRun run = runProgram({"--import-website", QString::fromStdString(test::closedPortAddress()), QString::fromStdString(project.path().string()),
                                "--no-agent"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.error, "The website couldn't be opened: the server turned the connection away. Check the address, "
                         "or try again once the site is up.\n");
}

/// Every file and folder under `folder`, relative to it.
std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.insert(std::filesystem::relative(entry.path(), folder));
    return files;
}

TEST(WebsiteImportCommandTest, aPageAnsweredWithAnErrorStatusFailsTheImportAndCreatesNothing)
{
    test::FixtureSite site;
    site.answers["/"] = HTTPResponse{500, {{"Content-Type", "text/html"}},
                                     R"(<html><head><title>Server error</title></head><body><h1>Oops</h1></body></html>)"};
    test::TemporaryFolder project;
    const ProgramRun run = runProgram({"--no-agent", "--import-website", QString::fromStdString(site.address()),
                                       QString::fromStdString(project.path().string())});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.error, "The website couldn't be opened: the server answered 500\n");
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST(WebsiteImportCommandTest, aLogoThatCannotBeSavedIsReportedAndTheImportGoesOn)
{
    test::FixtureSite site;
    site.page("/", R"(<html><head><title>Moss</title><style>body { background: #F5F1E8; }</style></head>
<body><header><a class="logo" href="/"><svg width="30" height="30"><circle cx="15" cy="15" r="15" fill="#1B3B2F"/></svg></a></header>
<h1>Calm software</h1></body></html>)");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& project)> spoil;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"the logo's name is taken by a folder",
         [](const std::filesystem::path& project) { std::filesystem::create_directories(project / "assets/logo.svg"); },
         "Is a directory"},
        {"the assets folder is a file",
         [](const std::filesystem::path& project) { test::writeFile(project / "assets", "not a folder"); },
         "Not a directory"},
    };
    // The superuser writes into read-only folders all the same.
    if (::geteuid() != 0) {
        cases.push_back({"the assets folder is read-only",
                         [](const std::filesystem::path& project) {
                             std::filesystem::create_directories(project / "assets");
                             std::filesystem::permissions(project / "assets",
                                                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                         },
                         "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder project;
        c.spoil(project.path());
        const std::set<std::filesystem::path> before = filesIn(project.path());
        const ProgramRun run = runProgram({"--no-agent", "--import-website", QString::fromStdString(site.address()),
                                           QString::fromStdString(project.path().string())});

        EXPECT_EQ(run.status, 0) << run.error;
        const std::string problem =
            "The logo couldn't be saved to " + (project.path() / "assets/logo.svg").string() + ": " + c.reason + "\n";
        const std::string::size_type afterFirstLine = run.error.find('\n') + 1;
        EXPECT_TRUE(std::regex_match(run.error.substr(0, afterFirstLine), std::regex("read in [0-9]+\\.[0-9]s\n")))
            << run.error;
        EXPECT_EQ(run.error.substr(afterFirstLine), problem);
        const ArtDirection direction = ArtDirection::parse(run.out);
        EXPECT_EQ(direction.logo, ArtDirection::Logo{}) << "a logo without a file";
        ASSERT_FALSE(direction.palette.empty());
        EXPECT_EQ(direction.palette.front().hex, "#F5F1E8");
        EXPECT_EQ(filesIn(project.path()), before) << "nothing written, nothing left behind";
    }
}

/// A home without any agent program, whose settings may choose a custom agent:
/// a script that keeps the prompt it was given and answers with `reply`.
class IsolatedHome {
public:
    void chooseCustomAgent(const std::string& reply)
    {
        const std::filesystem::path script = home_.path() / "agent.sh";
        test::writeFile(script, "#!/bin/sh\ncat > \"" + (home_.path() / "prompt.txt").string() + "\"\nprintf '%s\\n' '" +
                                    reply + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const std::string custom = R"({"name":"Art director","executable":")" + script.string() +
                                   R"(","arguments":"","output":"text","promptOnStdin":true})";
        test::writeFile(home_.path() / "config/reelcraft/settings.json",
                        R"({"agent.selected": "custom", "agent.custom": {"data": ")" +
                            QByteArray::fromStdString(custom).toBase64().toStdString() + "\"}}\n");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home_.path() / "config").string()));
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("SHELL", QString::fromStdString((home_.path() / "no-shell").string()));
        return environment;
    }

    std::string prompt() const
    {
        const std::filesystem::path file = home_.path() / "prompt.txt";
        return std::filesystem::exists(file) ? test::readFile(file) : "";
    }

private:
    test::TemporaryFolder home_;
};

TEST(WebsiteImportCommandTest, theChosenAgentWritesTheProseUnlessThereIsNoneOrItIsTurnedOff)
{
    test::FixtureSite site;
    site.page("/", R"(<html><head><title>Moss</title><style>body { background: #F5F1E8; }</style></head>
<body><h1>Calm software</h1></body></html>)");
    const std::string prose = R"({"mood": "Unhurried and warm", "notes": [{"title": "Voice", "body": "Plain words"}]})";
    const std::string readIn = "read in [0-9]+\\.[0-9]s\n";
    struct Case {
        const char* name;
        std::optional<std::string> reply; ///< the chosen agent's reply; no agent when none
        bool noAgentFlag;
        std::string errorPattern;
        std::string mood;
        std::vector<ArtDirection::Note> agentNotes;
    };
    const Case cases[] = {
        {"custom agent", prose, false, readIn + "prose in [0-9]+\\.[0-9]s\n", "Unhurried and warm", {{"Voice", "Plain words"}}},
        {"turned off", prose, true, readIn, "", {}},
        {"no agent installed", std::nullopt, false, readIn, "", {}},
        {"an empty reply", "", false, readIn + "no prose after [0-9]+\\.[0-9]s: the agent sent no reply\n", "", {}},
        {"an unreadable reply", "I cannot help with that.", false,
         readIn + "no prose after [0-9]+\\.[0-9]s: the agent's reply held no readable JSON object\n", "", {}},
        {"a reply without rules", R"({"mood": "", "notes": [{"title": "Voice", "body": "Plain words"}]})", false,
         readIn + "no prose after [0-9]+\\.[0-9]s: the agent's reply gave no mood, layout, motion or cuts\n", "",
         {{"Voice", "Plain words"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IsolatedHome home;
        if (c.reply)
            home.chooseCustomAgent(*c.reply);
        test::TemporaryFolder project;
        QStringList arguments = {"--import-website", QString::fromStdString(site.address()),
                                 QString::fromStdString(project.path().string())};
        if (c.noAgentFlag)
            arguments << "--no-agent";

        const ProgramRun run = runProgram(arguments, home.environment());
        ASSERT_EQ(run.status, 0) << run.error;
        EXPECT_TRUE(std::regex_match(run.error, std::regex(c.errorPattern))) << run.error;
        const ArtDirection direction = ArtDirection::parse(run.out);
        EXPECT_EQ(direction.mood, c.mood);
        ASSERT_FALSE(direction.palette.empty());
        EXPECT_EQ(direction.palette.front().hex, "#F5F1E8") << "the site's palette either way";
        ASSERT_FALSE(direction.notes.empty());
        EXPECT_EQ(direction.notes.front().title, "From the website");
        EXPECT_EQ(std::vector<ArtDirection::Note>(direction.notes.begin() + 1, direction.notes.end()), c.agentNotes);
        const bool asked = c.reply && !c.noAgentFlag;
        EXPECT_EQ(home.prompt().find("Calm software") != std::string::npos, asked) << home.prompt();
    }
}

} // namespace
} // namespace zoetra
