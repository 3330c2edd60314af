// A turn's process tree, kept by its keeper, on real children: every process
// it started ends with its owner and with this application, whatever group
// or session it put itself in.
#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessLaunchError.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zoetra {
namespace processKeeperTest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// A custom agent's program whose children leave its group and session, and
/// write their process ids into `pids` of the working folder.
const std::string agentLeavingChildren = "setsid sleep 40 & echo $! >> pids; "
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

/// The three process ids the agent wrote, once it has written them all.
std::vector<int> leftovers(const fs::path& folder)
{
    std::vector<int> pids;
    std::ifstream file(folder / "pids");
    for (int pid = 0; file >> pid;)
        pids.push_back(pid);
    return pids.size() == 3 ? pids : std::vector<int>{};
}

std::vector<int> awaitLeftovers(const fs::path& folder)
{
    std::vector<int> pids;
    test::waitUntil([&] { return !(pids = leftovers(folder)).empty(); }, 10s);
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
std::vector<int> runApplication(const fs::path& folder, const std::string& script, bool killed, pid_t& application)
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
        while (leftovers(folder).empty())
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

} // namespace processKeeperTest
} // namespace zoetra
