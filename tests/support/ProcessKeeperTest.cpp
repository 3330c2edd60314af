// A turn's process tree, kept by its keeper, on real children: every process
// it started ends with its owner and with this application, whatever group
// or session it put itself in.
#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessKeeper.hpp"
#include "kit/support/ProcessLaunchError.hpp"

#include "testing/PidNamespaces.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zoetra {
namespace processKeeperTest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// Names the process id namespace the turn's programs run in (`ns` of the
/// working folder): the ids they write are that namespace's.
const std::string namingItsNamespace = "readlink /proc/self/ns/pid > ns; ";

/// A custom agent's program whose children leave its group and session, and
/// write their process ids into `pids` of the working folder.
const std::string agentLeavingChildren = namingItsNamespace + "setsid sleep 40 & echo $! >> pids; "
                                         "setsid sh -c 'sleep 41 & echo $! >> pids; wait' & echo $! >> pids; ";

ProcessSpec keptTurn(const fs::path& folder, const std::string& script)
{
    return {.executable = "/bin/sh",
            .arguments = {"-c", script},
            .workingDirectory = folder,
            .traceWrites = true,
            .treeEndsWithUs = true};
}

/// True while `pid` names a process that has not ended (zombies count as ended).
bool stillRuns(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto state = line.rfind(") ");
    return state != std::string::npos && line[state + 2] != 'Z' && line[state + 2] != 'X';
}

bool runsInOwnNamespace(const fs::path& folder)
{
    return test::isOtherPidNamespace(test::pidNamespaceNamedIn(folder / "ns"));
}

/// The `count` process ids the agent wrote, as this process knows them, once it has written them all.
std::vector<int> leftovers(const fs::path& folder, std::size_t count = 3)
{
    std::vector<int> pids;
    std::ifstream file(folder / "pids");
    for (int pid = 0; file >> pid;)
        pids.push_back(pid);
    if (pids.size() != count)
        return {};
    const std::string name = test::pidNamespaceNamedIn(folder / "ns");
    for (int& pid : pids)
        pid = test::pidSeenHere(name, pid);
    return pids;
}

std::vector<int> awaitLeftovers(const fs::path& folder, std::size_t count = 3)
{
    std::vector<int> pids;
    test::waitUntil([&] { return !(pids = leftovers(folder, count)).empty(); }, 10s);
    return pids;
}

bool allGoneWithin(const std::vector<int>& pids, std::chrono::milliseconds bound)
{
    return test::waitUntil([&] { return std::none_of(pids.begin(), pids.end(), stillRuns); }, bound);
}

void killAll(const std::vector<int>& pids)
{
    for (const int pid : pids)
        ::kill(pid, SIGKILL);
}

/// Destroying the owner of a running turn ends every process it started; what
/// a finished turn left running lives on while the application runs.
TEST(ProcessKeeper, everyProcessOfARunningTurnEndsWhenItsOwnerIsDestroyed)
{
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "running");
        test::TemporaryFolder temporary;
        auto child = std::make_unique<ChildProcess>(
            keptTurn(temporary.path(), agentLeavingChildren + (finished ? "exit 0" : "exec sleep 50")));
        child->setDrainLimit(100ms);
        child->start();
        const std::vector<int> pids = awaitLeftovers(temporary.path());
        ASSERT_EQ(pids.size(), 3U);
        ASSERT_TRUE(std::all_of(pids.begin(), pids.end(), stillRuns));
        if (finished) {
            EXPECT_EQ(test::runTask(child->waitForFinished()), (ProcessExit{0, false}));
        }
        child.reset();
        if (finished) {
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(std::all_of(pids.begin(), pids.end(), stillRuns));
        } else {
            EXPECT_TRUE(allGoneWithin(pids, 5s)) << "a process the turn started outlived its owner";
        }
        killAll(pids);
    }
}

/// Plays the application in a process of its own, which only makes system
/// calls once it has started the turn: starts it, waits until the turn's
/// programs have written their pids, then is killed (`killed`) or quits.
std::vector<int> runApplication(const fs::path& folder, const std::string& script, bool killed, pid_t& application,
                                const char* alsoWaitFor = nullptr)
{
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    application = ::fork();
    if (application == 0) {
        ::close(ready[0]);
        auto* child = new ChildProcess({.executable = "/bin/sh",
                                        .arguments = {"-c", script},
                                        .workingDirectory = folder,
                                        .treeEndsWithUs = true});
        child->start();
        while (leftovers(folder).empty() || (alsoWaitFor != nullptr && !fs::exists(folder / alsoWaitFor)))
            std::this_thread::sleep_for(10ms);
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        if (killed)
            ::pause();
        std::this_thread::sleep_for(300ms);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    return leftovers(folder);
}

TEST(ProcessKeeper, everyProcessATurnStartedEndsWhenTheApplicationEndsHoweverItEnds)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        test::TemporaryFolder temporary;
        pid_t application = 0;
        const std::vector<int> pids = runApplication(temporary.path(), agentLeavingChildren + "exec sleep 50", killed, application);
        ASSERT_EQ(pids.size(), 3U);
        EXPECT_TRUE(std::all_of(pids.begin(), pids.end(), stillRuns));
        if (killed)
            ::kill(application, SIGKILL);
        ::waitpid(application, nullptr, 0);
        const bool gone = allGoneWithin(pids, 5s);
        killAll(pids);
        EXPECT_TRUE(gone) << "a process the turn started outlived the application";
    }
}

/// The program behind its keeper ends, is told and is signalled as it would be without one.
TEST(ProcessKeeper, theProgramEndsAndIsStoppedAsWithoutAKeeper)
{
    struct Case {
        std::string script;
        bool stop;
        ProcessExit exit;
    };
    const Case cases[] = {
        {"exit 3", false, {3, false}},
        {"echo out; kill -TERM $$", false, {SIGTERM, true}},
        // Stop ends the program's group: its background member too, before the grace.
        {"trap '' TERM; sleep 30 & echo ready; wait", true, {SIGKILL, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        test::TemporaryFolder temporary;
        ChildProcess child(keptTurn(temporary.path(), c.script));
        std::string output;
        QObject::connect(&child, &ChildProcess::standardOutputReceived, [&](const QByteArray& chunk) {
            output += chunk.toStdString();
            if (c.stop)
                child.terminate(200ms);
        });
        child.setDrainLimit(20s); // the keeper must not hold the output open
        child.start();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(test::runTask(child.waitForFinished()), c.exit);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    }
    ChildProcess absent({.executable = "/nonexistent/agent", .treeEndsWithUs = true});
    EXPECT_THROW(absent.start(), ProcessLaunchError);
}

/// A custom agent's program that leaves a shell of a session of its own
/// writing `loop` of the working folder over and over, and three more processes.
const std::string agentLeavingALoop = agentLeavingChildren
    + "setsid sh -c 'while :; do echo . >> loop; sleep 0.05; done' & echo $! >> pids; ";

std::uintmax_t sizeOf(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

/// Stopping a running turn ends every process it started, in whatever group
/// or session: once the program has ended of the interrupt, or with the
/// program once the grace has passed.
TEST(ProcessKeeper, stopEndsEveryProcessOfTheTurn)
{
    struct Case {
        const char* name;
        std::string program;
        ProcessExit exit;
    };
    const Case cases[] = {
        {"ends of the interrupt", "exec sleep 50", {SIGINT, true}},
        {"ignores the interrupt", "trap '' INT; while :; do sleep 0.05; done", {SIGKILL, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        ChildProcess child(keptTurn(temporary.path(), agentLeavingALoop + c.program));
        child.setDrainLimit(20s); // what the tree leaves must not hold the output open
        child.start();
        const std::vector<int> pids = awaitLeftovers(temporary.path(), 4);
        ASSERT_EQ(pids.size(), 4U);
        ASSERT_TRUE(std::all_of(pids.begin(), pids.end(), stillRuns));
        const auto stopped = std::chrono::steady_clock::now();
        child.interrupt();
        EXPECT_EQ(test::runTask(child.waitForFinished()), c.exit);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, ChildProcess::defaultTerminationGrace + 3s);
        const bool gone = allGoneWithin(pids, 5s);
        EXPECT_TRUE(gone) << "a process of a stopped turn lives on";
        const std::uintmax_t written = sizeOf(temporary.path() / "loop");
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(sizeOf(temporary.path() / "loop"), written) << "the loop still writes";
        killAll(pids);
    }
}

/// A keeper that ends, or lets go of its end of the socket, before it tells
/// that the program runs fails the start with a reason at once, rather than
/// holding the caller for good.
TEST(ProcessKeeper, aKeeperThatEndsBeforeItTellsFailsTheStart)
{
    struct Case {
        const char* keeper;
        std::string description;
    };
    const Case cases[] = {
        {"exit 127", "Couldn't start /bin/true: its process keeper ended before starting it"},
        {"exec 3>&-; exec sleep 30", "Couldn't start /bin/true: its process keeper ended before starting it"},
        {"printf '\\001\\000\\000\\000\\002\\000\\000\\000' >&3; exit 127",
         "Couldn't start /bin/true: " + std::generic_category().message(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keeper);
        test::TemporaryFolder temporary;
        const fs::path keeper = temporary.path() / "keeper";
        std::ofstream(keeper) << "#!/bin/sh\n" << c.keeper << "\n";
        fs::permissions(keeper, fs::perms::owner_all);
        ProcessSpec spec{.executable = "/bin/true", .treeEndsWithUs = true, .keeper = keeper};
        ChildProcess child(std::move(spec));
        ::alarm(30); // a start that waits for good ends the test rather than hanging it
        const auto started = std::chrono::steady_clock::now();
        try {
            child.start();
            ADD_FAILURE() << "started";
        } catch (const ProcessLaunchError& error) {
            EXPECT_EQ(error.description(), c.description);
        }
        ::alarm(0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        EXPECT_FALSE(child.isRunning());
    }
}

/// The keeper's start is awaited for a bounded time, and its end is seen.
TEST(ProcessKeeper, theStartIsAwaitedWithinItsBound)
{
    ProcessKeeper silent;
    EXPECT_EQ(silent.awaitStart(50ms), ETIMEDOUT);
    ProcessKeeper ended;
    ::close(ended.takeKeeperEnd());
    EXPECT_EQ(ended.awaitStart(10s), EPIPE);
}

/// The ended program stays unreaped while its owner may still signal it, so
/// that no other process or group can take its id; letting go reaps it.
TEST(ProcessKeeper, theProgramIsReapedOnlyOnceItsOwnerLetsGo)
{
    for (const bool leavesAJob : {false, true}) {
        SCOPED_TRACE(leavesAJob ? "leaves a job" : "leaves nothing");
        test::TemporaryFolder temporary;
        auto child = std::make_unique<ChildProcess>(keptTurn(
            temporary.path(),
            namingItsNamespace + "echo $$ >> pids; " + (leavesAJob ? "setsid sleep 40 & echo $! >> pids; " : "")
                + "while [ ! -e go ]; do sleep 0.02; done; exit 3"));
        child->setDrainLimit(100ms);
        child->start();
        const std::vector<int> pids = awaitLeftovers(temporary.path(), leavesAJob ? 2 : 1);
        ASSERT_FALSE(pids.empty());
        ASSERT_NE(pids.front(), 0);
        std::ofstream(temporary.path() / "go");
        EXPECT_EQ(test::runTask(child->waitForFinished()), (ProcessExit{3, false}));
        const fs::path stat = "/proc/" + std::to_string(pids.front()) + "/stat";
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(fs::exists(stat)) << "the program was reaped while its owner held it";
        child.reset();
        EXPECT_TRUE(test::waitUntil([&] { return !fs::exists(stat); }, 5s)) << "the program was never reaped";
        if (leavesAJob) {
            EXPECT_TRUE(stillRuns(pids.back())) << "the job of a turn that ended lives on";
            killAll({pids.back()});
        }
    }
}

/// A program that first tries to stop, then to kill, its keeper from a
/// process of a session of its own, as a program escaping its turn would.
const std::string agentAttackingItsKeeper =
    agentLeavingChildren + "setsid sh -c 'kill -STOP '$PPID'; kill -KILL '$PPID'; echo > attacked'; ";

/// Whether this system lets an unprivileged program make the namespaces the keeper keeps a tree in.
bool systemGivesNamespaces()
{
    return std::system("unshare --user --map-current-user --pid --fork --mount-proc true >/dev/null 2>&1") == 0;
}

/// A program that kills or stops its keeper still ends with its owner and
/// with the application, however it ends.
TEST(ProcessKeeper, aProgramThatAttacksItsKeeperStillEndsWithTheApplication)
{
    for (const char* owner : {"destroyed", "killed", "quits"}) {
        SCOPED_TRACE(owner);
        test::TemporaryFolder temporary;
        std::vector<int> pids;
        pid_t application = 0;
        std::unique_ptr<ChildProcess> child;
        const std::string script = agentAttackingItsKeeper + "exec sleep 50";
        if (owner == std::string("destroyed")) {
            child = std::make_unique<ChildProcess>(keptTurn(temporary.path(), script));
            child->start();
            pids = awaitLeftovers(temporary.path());
        } else {
            pids = runApplication(temporary.path(), script, owner == std::string("killed"), application, "attacked");
        }
        ASSERT_EQ(pids.size(), 3U);
        ASSERT_TRUE(test::waitUntil([&] { return fs::exists(temporary.path() / "attacked"); }, 10s));
        if (!runsInOwnNamespace(temporary.path()) && !systemGivesNamespaces()) {
            killAll(pids);
            if (application != 0 && ::kill(application, SIGKILL) == 0)
                ::waitpid(application, nullptr, 0);
            GTEST_SKIP() << "without user namespaces a program can kill its keeper";
        }
        EXPECT_TRUE(std::all_of(pids.begin(), pids.end(), stillRuns));
        if (child) {
            child.reset();
        } else {
            if (owner == std::string("killed"))
                ::kill(application, SIGKILL);
            ::waitpid(application, nullptr, 0);
        }
        const bool gone = allGoneWithin(pids, 5s);
        killAll(pids);
        EXPECT_TRUE(gone) << "a process of a turn that attacked its keeper outlived the application";
    }
}

} // namespace processKeeperTest
} // namespace zoetra
