/*
 * Checks how a sign-in script is built and opened, then how the set-up object uses those pieces.
 * The free functions are tested first: quoting, the script file and its permissions, and the
 * choice of terminal from a PATH the test controls. AgentSetupRig then joins the set-up to
 * recording fakes, so a test calls a method and reads the effect from the fake desktop, the fake
 * chooser or the agent choice. The connection check runs a real child process while its time limit
 * runs on a virtual clock, so the test must see the process started before it moves the clock.
 */
#include "app/model/AgentSetup.hpp"
#include "app/model/AgentSignIn.hpp"

#include "kit/agents/CustomHarness.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using std::filesystem::perms;

TEST(AgentSignInScript, runsTheAgentThroughTheLoginShellWithItsPathAsOneWord)
{
    // A single quote can't be escaped inside a single-quoted shell word, so the word is closed, an
    // escaped quote added and the word opened again: o'brien becomes 'o'\''brien'. Without this
    // the path would end early and the shell would read the rest as further text.
    EXPECT_EQ(agentSignIn::script("/home/o'brien/.local/bin/claude", "/bin/bash"),
              "#!/bin/bash -l\n"
              "clear\n"
              "echo 'Sign in, then return to Reelcraft and check again.'\n"
              "exec '/home/o'\\''brien/.local/bin/claude'\n");
    EXPECT_EQ(agentSignIn::shellWord("it's 'quoted'"), "'it'\\''s '\\''quoted'\\'''");
    // Dollar signs, backticks and double quotes pass through unchanged, because a shell expands
    // nothing between single quotes.
    EXPECT_EQ(agentSignIn::shellWord("$HOME `x` \"y\""), "'$HOME `x` \"y\"'");
}

TEST(AgentSignInScript, isWrittenIntoAFreshFolderOnlyTheUserCanEnter)
{
    test::TemporaryFolder temporary;
    // Both calls take the same arguments, so a difference between the two folders can come from
    // nothing but the call itself.
    const auto first = agentSignIn::writeScript("/opt/o'brien/agent", "/bin/sh", temporary.path());
    const auto second = agentSignIn::writeScript("/opt/o'brien/agent", "/bin/sh", temporary.path());
    EXPECT_NE(first.parent_path(), second.parent_path()) << "never a fixed name another user could take";
    EXPECT_EQ(first.parent_path().parent_path(), temporary.path());
    EXPECT_TRUE(first.parent_path().filename().string().starts_with("reelcraft-sign-in-"));
    EXPECT_EQ(test::readFile(first), agentSignIn::script("/opt/o'brien/agent", "/bin/sh"));

    struct stat file {};
    ASSERT_EQ(::stat(first.c_str(), &file), 0);
    // The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits along with the nine
    // permission bits, so a stray special bit fails the comparison too.
    EXPECT_EQ(file.st_mode & 07777, 0755u);
    struct stat folder {};
    ASSERT_EQ(::stat(first.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_uid, ::getuid());
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << "closed to the group and to others";

    // The base folder has to exist already: it is not created on the way, and the failure reaches
    // the caller as an Error.
    EXPECT_THROW(agentSignIn::writeScript("/bin/true", "/bin/sh", temporary.path() / "missing"), Error);
}

/// A folder of stand-in programs that is the whole PATH.
class ProgramFolder {
public:
    // Puts an executable file of that name into the folder. Its body is just an interpreter line,
    // since the terminal tests depend on which program is found and not on what it does.
    void install(const std::string& name) const
    {
        test::writeFile(folder.path() / name, "#!/bin/sh\n");
        std::filesystem::permissions(folder.path() / name, perms::owner_all);
    }
    ShellEnvironment::Environment environment() const
    {
        // PATH holds this one folder, so a terminal installed on the machine running the tests
        // can't change the result.
        return {{"SHELL", "/nonexistent/shell"}, {"PATH", folder.path().string()}, {"HOME", "/nonexistent/home"}};
    }
    test::TemporaryFolder folder;
};

TEST(AgentSignInScript, opensInTheDesktopsTerminalFirst)
{
    ProgramFolder programs;
    // Programs are added from the least preferred to the most preferred and none is removed. Each
    // new answer therefore shows that the newcomer beats those already there: xterm, then
    // gnome-terminal, then x-terminal-emulator. With an empty folder the answer is nullopt.
    EXPECT_EQ(agentSignIn::terminalFor("/tmp/s.sh", programs.environment()), std::nullopt);
    programs.install("xterm");
    EXPECT_EQ(agentSignIn::terminalFor("/tmp/s.sh", programs.environment()),
              (agentSignIn::TerminalCommand{programs.folder.path() / "xterm", {"-e", "/tmp/s.sh"}}));
    programs.install("gnome-terminal");
    // gnome-terminal takes the command after "--" where the other two take "-e", so the arguments
    // have to be chosen together with the program.
    EXPECT_EQ(agentSignIn::terminalFor("/tmp/s.sh", programs.environment())->arguments,
              (std::vector<std::string>{"--", "/tmp/s.sh"}));
    programs.install("x-terminal-emulator");
    EXPECT_EQ(agentSignIn::terminalFor("/tmp/s.sh", programs.environment()),
              (agentSignIn::TerminalCommand{programs.folder.path() / "x-terminal-emulator", {"-e", "/tmp/s.sh"}}));
}

/// The agent set-up alone over one agent kind, settings in memory, virtual
/// time and recording fakes; the login shell's environment is `shell` itself.
struct AgentSetupRig {
    explicit AgentSetupRig(ShellEnvironment::Environment environment = {{"SHELL", "/nonexistent/shell"},
                                                                        {"PATH", "/usr/bin:/bin"}})
        : shell(std::make_shared<ShellEnvironment>(std::move(environment))), agents(settings, shell),
          setup({timers, shell, files, desktop}, agents)
    {
    }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says. The settings, the shell and the fakes must stay above `agents` and `setup`, which are
    // built from them.
    InMemorySettingsStore settings;
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::shared_ptr<ShellEnvironment> shell;
    std::shared_ptr<test::FakeFileChooser> files = std::make_shared<test::FakeFileChooser>();
    std::shared_ptr<test::FakeDesktopServices> desktop = std::make_shared<test::FakeDesktopServices>();
    AgentChoice agents;
    AgentSetup setup;
};

TEST(AgentSetup, signInOpensATerminalOnAFreshScript)
{
    ProgramFolder programs;
    programs.install("x-terminal-emulator");
    AgentSetupRig rig(programs.environment());
    rig.setup.openAgentSignIn("/usr/local/bin/claude");
    // The start is waited for instead of being expected as soon as the call returns.
    ASSERT_TRUE(test::waitUntil([&] { return !rig.desktop->started.empty(); }));
    const auto& started = rig.desktop->started.front();
    EXPECT_EQ(started.program, programs.folder.path() / "x-terminal-emulator");
    ASSERT_EQ(started.arguments.size(), 2u);
    EXPECT_EQ(started.arguments[0], "-e");
    const std::filesystem::path script = started.arguments[1];
    EXPECT_TRUE(test::readFile(script).ends_with("exec '/usr/local/bin/claude'\n"));
    // The script's folder does not belong to a TemporaryFolder of this test, so it is removed by
    // hand.
    std::filesystem::remove_all(script.parent_path());
}

TEST(AgentSetup, theCustomAgentsProgramIsChosenFromTheUsersProgramsFolder)
{
    AgentSetupRig rig;
    // The chooser's answers are used up in order: the first call gets a path, and the second gets
    // nullopt, which stands for a cancelled dialog.
    rig.files->answers = {std::filesystem::path("/opt/tools/my-agent"), std::nullopt};
    test::runTask(rig.setup.chooseCustomExecutable());
    ASSERT_EQ(rig.files->questions.size(), 1u);
    EXPECT_EQ(rig.files->questions[0].startFolder, AgentSetup::programsFolder());
    EXPECT_EQ(AgentSetup::programsFolder().filename(), "bin");
    EXPECT_EQ(AgentSetup::programsFolder().parent_path().filename(), ".local");
    EXPECT_EQ(rig.agents.custom().executable, "/opt/tools/my-agent");

    test::runTask(rig.setup.chooseCustomExecutable());
    EXPECT_EQ(rig.agents.custom().executable, "/opt/tools/my-agent") << "a cancel changes nothing";

    rig.setup.copyToClipboard("npm install -g @openai/codex");
    EXPECT_EQ(rig.desktop->clipboard, "npm install -g @openai/codex");
}

// Stores the result of a check where the test can poll it. The shared pointer is taken by value,
// so the coroutine's frame owns a share and the slot stays valid even if the detached task
// outlives the test body.
QCoro::Task<void> keepCheckOutcome(QCoro::Task<AgentConnectionCheck::Outcome> check,
                                   std::shared_ptr<std::optional<AgentConnectionCheck::Outcome>> into)
{
    *into = co_await std::move(check);
}

TEST(AgentSetup, theConnectionCheckRunsOnTheSetUpsClock)
{
    ProgramFolder programs;
    const auto started = programs.folder.path() / "started";
    const auto agent = programs.folder.path() / "silent-agent";
    // The agent leaves a marker file and then sleeps without printing anything. `exec` puts sleep
    // in the place of the shell, so no second process lies between the check and the sleeper.
    test::writeFile(agent, "#!/bin/sh\ntouch \"" + started.string() + "\"\nexec sleep 600\n");
    std::filesystem::permissions(agent, perms::owner_all);
    AgentSetupRig rig;
    const auto harness = std::make_shared<CustomHarness>(
        CustomAgentConfig{"Silent", agent.string(), "", CustomAgentConfig::OutputFormat::text, true}, rig.shell);
    auto outcome = std::make_shared<std::optional<AgentConnectionCheck::Outcome>>();
    detach(keepCheckOutcome(rig.setup.checkConnection(harness, "reelcraft-setup-test-"), outcome));
    // The child starts in real time, which the virtual clock doesn't govern. Waiting for its
    // marker makes sure the limit is tested against an agent that is running.
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(started); }));

    // The two advances add up to exactly the limit: one millisecond short there is no outcome yet,
    // and the last millisecond brings TimedOut.
    rig.timers->advance(AgentConnectionCheck::timeLimit - 1ms);
    test::VirtualTimerSource::settle();
    EXPECT_FALSE(outcome->has_value()) << "still within the limit";
    rig.timers->advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
    EXPECT_EQ(**outcome, AgentConnectionCheck::Outcome(AgentConnectionCheck::TimedOut{}));
}

} // namespace
} // namespace zoetra
