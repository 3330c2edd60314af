// The connection check against small shell scripts run as the custom agent,
// with the check's clock in virtual time. Every wait is bounded.
#include "kit/agents/AgentConnectionCheck.hpp"
#include "app/views/onboarding/ConnectionStatus.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/support/TaskSleep.hpp"

#include "testing/Files.hpp"
#include "testing/PidNamespaces.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/VirtualTimerSource.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Check = AgentConnectionCheck;
using Format = CustomAgentConfig::OutputFormat;

/// The processes of a group that still run (an exited child that nobody has
/// reaped yet does not count).
int livingMembers(pid_t group)
{
    int living = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (name) state ppid pgrp …; the name may hold spaces, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t processGroup = 0;
        rest >> state >> parent >> processGroup;
        living += processGroup == group && state != 'Z';
    }
    return living;
}

QCoro::Task<void> keepOutcome(QCoro::Task<Check::Outcome> check, std::shared_ptr<std::optional<Check::Outcome>> into)
{
    *into = co_await std::move(check);
}

class ConnectionCheckWithScripts : public ::testing::Test {
protected:
    /// The agent "Script": `body` after reading the message into `said`.
    std::shared_ptr<const AgentHarness> agent(const std::string& body, Format format = Format::text)
    {
        const auto script = tools.path() / "agent.sh";
        test::writeFile(script, "#!/bin/sh\ncat > \"" + (tools.path() / "said").string() + "\"\npwd > \"" +
                                    (tools.path() / "where").string() + "\"\n" + body + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return harnessFor(script.string(), format);
    }
    std::shared_ptr<const AgentHarness> harnessFor(const std::string& executable, Format format = Format::text)
    {
        return std::make_shared<CustomHarness>(CustomAgentConfig{"Script", executable, "", format, true}, shell);
    }

    Check::Settings settings() const { return {"reelcraft-check-", timers, scratch.path()}; }

    /// Starts a check; its outcome lands in the returned place when it ends.
    std::shared_ptr<std::optional<Check::Outcome>> start(std::shared_ptr<const AgentHarness> harness)
    {
        auto outcome = std::make_shared<std::optional<Check::Outcome>>();
        detach(keepOutcome(Check::run(std::move(harness), settings()), outcome));
        return outcome;
    }
    Check::Outcome run(std::shared_ptr<const AgentHarness> harness)
    {
        const auto outcome = start(std::move(harness));
        EXPECT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
        return outcome->value_or(Check::NoReply{});
    }
    /// What the model step shows for an outcome, in `locale`.
    static std::string shown(const Check::Outcome& outcome, const QLocale& locale = QLocale::c())
    {
        return connectionStatus::row(connectionStatus::finished(outcome, "Script"), "Script", locale).text.toStdString();
    }
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            if (entry.path().filename().string().starts_with("reelcraft-check-"))
                names.push_back(entry.path().filename().string());
        return names;
    }

    test::TemporaryFolder tools;
    test::TemporaryFolder scratch;
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::shared_ptr<ShellEnvironment> shell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/usr/bin:/bin"}});
};

TEST_F(ConnectionCheckWithScripts, anyReplyPassesAndAnErrorFailsWithItsText)
{
    struct Case {
        const char* name;
        std::string body;
        Format format;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"OK", "echo OK", Format::text, "Connected \xE2\x80\x94 Script replied in 0.0s"},
        {"not the word asked for", "echo 'Sure, OK!'", Format::text, "Connected \xE2\x80\x94 Script replied in 0.0s"},
        {"spaces only", "echo '   '", Format::text, "Connected \xE2\x80\x94 Script replied in 0.0s"},
        {"text, then an error", "echo Hello\necho 'Not signed in' >&2\nexit 1", Format::text, "Not signed in"},
        // A turn fails once: the agent's first error is the failure, the rest repeat it.
        {"two errors", "echo '{\"type\":\"error\",\"message\":\"first\"}'\necho '{\"type\":\"error\",\"message\":\"second\"}'",
         Format::codexJSON, "first"},
        {"no output", "exit 0", Format::text, "Script didn't reply."},
    };
    for (const auto& [name, body, format, expected] : cases) {
        EXPECT_EQ(shown(run(agent(body, format))), expected) << name;
        EXPECT_EQ(test::readFile(tools.path() / "said"), "Reply with just the word OK.") << name;
        std::string whereLine = test::readFile(tools.path() / "where");
        const std::filesystem::path where = whereLine.substr(0, whereLine.find('\n'));
        EXPECT_EQ(where.parent_path(), scratch.path()) << name;
        EXPECT_TRUE(where.filename().string().starts_with("reelcraft-check-")) << name;
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << name << ": the scratch folder is removed";
    }
}

TEST_F(ConnectionCheckWithScripts, aMissingAgentIsNotInstalledSaysWhereItLookedAndGetsNoFolder)
{
    const std::string missingPath = (tools.path() / "missing-agent").string();
    const std::string notExecutable = (tools.path() / "notes.txt").string();
    test::writeFile(notExecutable, "not a program\n");
    struct Case {
        std::string executable;
        std::string program;
        std::string shown;
    };
    const Case cases[] = {
        {missingPath, missingPath, "Script isn't installed. There is no program Reelcraft can run at " + missingPath + "."},
        {notExecutable, notExecutable,
         "Script isn't installed. There is no program Reelcraft can run at " + notExecutable + "."},
        {"~/missing-agent", ExecutableLocator::homeFolder() + "/missing-agent",
         "Script isn't installed. There is no program Reelcraft can run at " + ExecutableLocator::homeFolder() +
             "/missing-agent."},
        {"missing-agent", "missing-agent",
         "Script isn't installed. Reelcraft looked for missing-agent on your PATH and in the usual install folders."},
    };
    for (const Case& c : cases) {
        Check::Settings unmade = settings();
        unmade.temporaryFolder = scratch.path() / "not-made";
        auto outcome = std::make_shared<std::optional<Check::Outcome>>();
        detach(keepOutcome(Check::run(harnessFor(c.executable), unmade), outcome));
        ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); })) << c.executable;
        EXPECT_EQ(**outcome, Check::Outcome(Check::NotInstalled{c.program})) << c.executable;
        EXPECT_EQ(shown(**outcome), c.shown);
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / "not-made")) << "nothing was created";
    }
}

TEST_F(ConnectionCheckWithScripts, secondsCountFromTheStartInTheUsersLocale)
{
    const auto go = tools.path() / "go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const auto outcome = start(agent("read line < \"" + go.string() + "\"\necho OK"));
    timers->advance(3040ms);
    // The agent waits for this word before it replies, 3.04 s after the start.
    int writer = -1;
    ASSERT_TRUE(test::waitUntil([&] { return (writer = ::open(go.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    ASSERT_EQ(::write(writer, "go\n", 3), 3);
    ::close(writer);
    ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE(std::holds_alternative<Check::Replied>(**outcome));
    EXPECT_NEAR(std::get<Check::Replied>(**outcome).seconds, 3.04, 1e-9);
    EXPECT_EQ(shown(**outcome), "Connected \xE2\x80\x94 Script replied in 3.0s");
    EXPECT_EQ(shown(**outcome, QLocale(QLocale::German, QLocale::Germany)),
              "Connected \xE2\x80\x94 Script replied in 3,0s");
    EXPECT_EQ(connectionStatus::secondsText(12, QLocale::c()), "12.0");
}

TEST_F(ConnectionCheckWithScripts, anAgentThatNeverEndsIsStoppedWithItsGroupAtTwoMinutes)
{
    // The agent ignores interrupts and leaves a child of its own running. It
    // writes its pid with the shell's own echo: a program run for it (mv)
    // would be a third member of the group for a moment.
    // Its pid is its process id namespace's, where the keeper gives it one of its own.
    const auto pidFile = tools.path() / "pid";
    const auto namespaceFile = tools.path() / "ns";
    const auto outcome = start(agent(test::namingPidNamespace(namespaceFile) + "\ntrap '' INT\nsleep 600 &\necho $$ > \""
                                     + pidFile.string() + "\"\nwait"));
    ASSERT_TRUE(test::waitUntil([&] {
        return std::filesystem::exists(pidFile) && test::readFile(pidFile).ends_with('\n');
    }));
    const pid_t group = test::pidSeenHere(test::pidNamespaceNamedIn(namespaceFile), std::stoi(test::readFile(pidFile)));
    ASSERT_NE(group, 0);

    timers->advance(Check::timeLimit - 1ms);
    test::VirtualTimerSource::settle();
    EXPECT_FALSE(outcome->has_value()) << "still within the limit";
    EXPECT_EQ(livingMembers(group), 2) << "the agent and its child";

    timers->advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
    EXPECT_EQ(**outcome, Check::Outcome(Check::TimedOut{}));
    EXPECT_EQ(shown(**outcome), "Script didn't answer within two minutes, so it was stopped.");
    EXPECT_TRUE(test::waitUntil([&] { return livingMembers(group) == 0; }, std::chrono::seconds(10)))
        << "the agent's process group is gone";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

} // namespace
} // namespace zoetra
