#include "app/cli/CommandLineHelp.hpp"

#include "testing/ProgramRun.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// Runs the real program with a home of its own, without any display unless
/// `platform` names a Qt platform.
test::ProgramOutcome runReelcraft(const QStringList& arguments, const test::TemporaryFolder& home,
                                  const QString& platform = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / ".config").string()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZOETRA_TEST_BINARY_DIR "/bin/reelcraft"), arguments);
    test::ProgramOutcome outcome;
    outcome.finished = process.waitForFinished(60000);
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    outcome.standardError = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

TEST(CommandLineProgram, helpPrintsTheUsageWithOrWithoutADisplayAndNoWindowAbortsWithoutOne)
{
    const QString usage = QString::fromStdString(CommandLineHelp::usage());
    const QString noDisplay = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot open; "
                              "the command-line modes need no display (see reelcraft --help)\n";
    struct Case {
        const char* name;
        QStringList arguments;
        QString platform;
        int status;
        QString standardOutput;
        QString standardError;
    };
    const Case cases[] = {
        {"--help", {"--help"}, {}, 0, usage, ""},
        {"-h", {"-h"}, {}, 0, usage, ""},
        {"help beside a mode", {"--render", "p", "s", "1", "o.png", "--help"}, {}, 0, usage, ""},
        {"help with a display", {"-h"}, "offscreen", 0, usage, ""},
        {"the window", {}, {}, 1, "", noDisplay},
        {"an incomplete mode opens the window", {"--export", "project"}, {}, 1, "", noDisplay},
        {"a render whose time is no number", {"--render", "p", "s", "abc", "o.png"}, {}, 2, "",
         "--render: \"abc\" is not a time in seconds (a number such as 1.5)\n"},
        {"an export to a format there is not", {"--export", "p", "out.mp4", "bogus"}, {}, 2, "",
         "--export: \"bogus\" is not a format; use h264, hevc, prores422 or prores4444\n"},
        {"an export at a scale that is no number", {"--export", "p", "out.mp4", "hevc", "big"}, {}, 2, "",
         "--export: \"big\" is not a scale (a number above 0 such as 2)\n"},
        {"a website import of no web address", {"--import-website", "ftp://x", "p"}, {}, 2, "",
         "--import-website: \"ftp://x\" is not a web address\n"},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder home;
        const test::ProgramOutcome outcome = runReelcraft(c.arguments, home, c.platform);
        ASSERT_TRUE(outcome.finished) << c.name;
        EXPECT_EQ(outcome.exitCode, c.status) << c.name << ": " << outcome.standardError.toStdString();
        EXPECT_EQ(outcome.standardOutput, c.standardOutput) << c.name;
        EXPECT_EQ(outcome.standardError, c.standardError) << c.name;
    }
}

TEST(CommandLineHelp, namesEveryModeWithItsArguments)
{
    const std::string usage = CommandLineHelp::usage();
    for (const char* line : {"reelcraft --export <project folder> <output file> [<format>] [<scale>]\n",
                             "reelcraft --render <project folder> <scene id> <seconds> <output file>\n",
                             "reelcraft --import-website <url> <project folder> [--no-agent]\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    EXPECT_TRUE(CommandLineHelp::requested({"reelcraft", "--export", "p", "o", "-h"}));
    EXPECT_FALSE(CommandLineHelp::requested({"-h"})) << "the program's own path is no argument";
    EXPECT_FALSE(CommandLineHelp::requested({"reelcraft", "--helpful", "-H"}));
}

} // namespace
} // namespace zoetra
