#include "kit/agents/AgentDetection.hpp"
#include "kit/agents/ShellEnvironment.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;

/// A login shell (bash) with a temporary home whose profile the test writes.
class ShellEnvironmentTest : public ::testing::Test {
protected:
    ShellEnvironment::Environment application(const std::string& shell = "/bin/bash") const
    {
        return {{"HOME", home_.path().string()}, {"SHELL", shell}, {"PATH", "/usr/bin:/bin"}, {"APP_ONLY", "1"}};
    }

    void writeProfile(const std::string& text) const { std::ofstream(home_.path() / ".bash_profile") << text; }

    test::TemporaryFolder home_;
};

TEST_F(ShellEnvironmentTest, ReadsTheLoginShellsVariablesPastItsBanner)
{
    writeProfile("echo 'Welcome to this machine'\nprintf 'no newline'\n"
                 "export MULTI='line one\nline two'\nexport EQUALS='a=b=c'\nexport PATH=\"$HOME/bin:$PATH\"\n");
    ShellEnvironment shell(application());
    const auto environment = runTask(shell.resolve());
    EXPECT_EQ(environment.at("MULTI"), "line one\nline two");
    EXPECT_EQ(environment.at("EQUALS"), "a=b=c");
    EXPECT_TRUE(environment.at("PATH").starts_with(home_.path().string() + "/bin:")) << environment.at("PATH");
    EXPECT_EQ(environment.at("APP_ONLY"), "1");
}

TEST_F(ShellEnvironmentTest, FailingStartUpFilesFallBackToTheApplicationsEnvironmentForGood)
{
    writeProfile("export FROM_PROFILE=1\nexit 3\n");
    ShellEnvironment shell(application());
    EXPECT_EQ(runTask(shell.resolve()), application());
    writeProfile("export FROM_PROFILE=1\n");
    EXPECT_EQ(runTask(shell.resolve()), application()); // kept: not captured again
}

TEST_F(ShellEnvironmentTest, MissingShellFallsBackToTheApplicationsEnvironment)
{
    ShellEnvironment shell(application((home_.path() / "no-such-shell").string()));
    EXPECT_EQ(runTask(shell.resolve()), application((home_.path() / "no-such-shell").string()));
}

TEST_F(ShellEnvironmentTest, FirstCaptureIsKept)
{
    writeProfile("export ROUND=one\n");
    ShellEnvironment shell(application());
    EXPECT_EQ(runTask(shell.resolve()).at("ROUND"), "one");
    writeProfile("export ROUND=two\n");
    EXPECT_EQ(runTask(shell.resolve()).at("ROUND"), "one");
}

TEST_F(ShellEnvironmentTest, BackgroundJobHoldingTheOutputDoesNotHoldTheCapture)
{
    for (const char* job : {"(sleep 0.3; echo late) &\n", "sleep 30 &\n"}) {
        writeProfile(std::string(job) + "export AFTER_JOB=yes\n");
        ShellEnvironment shell(application());
        QElapsedTimer clock;
        clock.start();
        const auto environment = runTask(shell.resolve());
        EXPECT_LT(clock.elapsed(), 6000) << job;
        EXPECT_EQ(environment.count("AFTER_JOB") ? environment.at("AFTER_JOB") : "", "yes") << job;
    }
}

TEST_F(ShellEnvironmentTest, ShellIsTheConfiguredOne)
{
    EXPECT_EQ(ShellEnvironment::shellPath({{"SHELL", "/bin/dash"}}), "/bin/dash");
    EXPECT_FALSE(ShellEnvironment::shellPath({}).empty());
}

class AgentDetectionTest : public ShellEnvironmentTest {
protected:
    void makeAgent(const std::string& name, const std::string& script) const
    {
        fs::create_directories(home_.path() / "bin");
        const auto path = home_.path() / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n" << script;
        fs::permissions(path, fs::perms::owner_all);
    }
};

TEST_F(AgentDetectionTest, FindsTheProgramAndReadsItsTrimmedVersion)
{
    writeProfile("export PATH=\"$HOME/bin:$PATH\"\n");
    makeAgent("fresh", "echo \"$1\" > \"$HOME/probe.txt\"; echo '1.2.3 (Fresh)'\n");
    makeAgent("quiet", "exit 1\n");
    const auto shell = std::make_shared<ShellEnvironment>(application());
    const auto fresh = runTask(detectAgent("fresh", "fresh-agent", shell));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, (AgentInstallation{"fresh-agent", home_.path() / "bin/fresh", "1.2.3 (Fresh)"}));
    std::ifstream probe(home_.path() / "probe.txt");
    std::string argument;
    std::getline(probe, argument);
    EXPECT_EQ(argument, "--version");

    EXPECT_EQ(runTask(detectAgent("quiet", "q", shell)), (AgentInstallation{"q", home_.path() / "bin/quiet", ""}));
    EXPECT_EQ(runTask(detectAgent("absent-agent-program", "a", shell)), std::nullopt);
}

} // namespace
} // namespace zoetra
