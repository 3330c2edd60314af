#include "kit/support/ChildProcess.hpp"

#include "kit/support/ExecutionGuard.hpp"
#include "kit/support/ExecutionRule.hpp"
#include "kit/support/ProcessSpawn.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using test::runTask;

ProcessSpec shell(std::string script)
{
    return {.executable = "/bin/sh", .arguments = {"-c", std::move(script)}};
}

/// True while `pid` names a process that has not ended (zombies count as ended).
bool isAlive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto state = line.find(") ");
    return state != std::string::npos && line[state + 2] != 'Z' && line[state + 2] != 'X';
}

bool waitUntilGone(int pid)
{
    return test::waitUntil([pid] { return !isAlive(pid); }, 5s);
}

/// The descriptor numbers a process has open.
std::set<int> openDescriptors(int pid)
{
    std::set<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        numbers.insert(std::stoi(entry.path().filename().string()));
    return numbers;
}

/// A pipe whose ends are closed on exec, as every descriptor of this process is.
struct TestPipe {
    int read = -1;
    int write = -1;
    TestPipe()
    {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read = fds[0];
        write = fds[1];
    }
};

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

/// Records what a child emits, in order.
struct Recorder {
    std::vector<std::string> events;
    std::string output;

    void attach(ChildProcess& child)
    {
        QObject::connect(&child, &ChildProcess::standardOutputReceived, [this](const QByteArray& chunk) {
            output += chunk.toStdString();
            events.push_back("out");
        });
        QObject::connect(&child, &ChildProcess::standardErrorReceived,
                         [this](const QByteArray&) { events.push_back("err"); });
        QObject::connect(&child, &ChildProcess::finished, [this](ProcessExit) { events.push_back("finished"); });
    }
};

TEST(ChildProcess, DeliversOutputWhileTheChildRuns)
{
    // The child waits for a file that the test only creates after the first chunk arrived.
    const std::string flag = "/tmp/zoetra-child-flag-" + std::to_string(QCoreApplication::applicationPid());
    ChildProcess child(shell("echo first; while [ ! -e " + flag + " ]; do sleep 0.01; done; echo second"));
    Recorder recorder;
    recorder.attach(child);
    bool runningAtFirstChunk = false;
    QObject::connect(&child, &ChildProcess::standardOutputReceived, [&](const QByteArray& chunk) {
        if (chunk == "first\n") {
            runningAtFirstChunk = child.isRunning();
            std::ofstream{flag};
        }
    });
    child.start();
    EXPECT_TRUE(child.isRunning());
    EXPECT_GT(child.processId(), 0);
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{0, false}));
    std::remove(flag.c_str());
    EXPECT_TRUE(runningAtFirstChunk);
    EXPECT_EQ(recorder.output, "first\nsecond\n");
    EXPECT_EQ(recorder.events.back(), "finished");
    EXPECT_FALSE(child.isRunning());
    EXPECT_EQ(child.processId(), 0);
    EXPECT_EQ(child.exit(), (ProcessExit{0, false}));
}

TEST(ChildProcess, InterruptSendsSigintToTheChild)
{
    ChildProcess child(shell("echo ready; exec sleep 30"));
    QObject::connect(&child, &ChildProcess::standardOutputReceived, [&] { child.interrupt(); });
    child.start();
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{SIGINT, true}));
}

TEST(ChildProcess, TerminateReachesTheWholeProcessGroup)
{
    // The shell reports its background child, then waits for it.
    ChildProcess child(shell("sleep 30 & echo $!; wait"));
    int grandchild = 0;
    QObject::connect(&child, &ChildProcess::standardOutputReceived, [&](const QByteArray& chunk) {
        grandchild = chunk.trimmed().toInt();
        child.terminate(5s);
    });
    child.start();
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{SIGTERM, true}));
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(waitUntilGone(grandchild));
}

TEST(ChildProcess, SigkillFollowsWhenTheGroupIgnoresSigterm)
{
    ChildProcess child(shell("trap '' TERM; echo ready; sleep 30"));
    QObject::connect(&child, &ChildProcess::standardOutputReceived, [&] { child.terminate(200ms); });
    child.start();
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{SIGKILL, true}));
}

TEST(ChildProcess, StopsWaitingForADescendantThatKeepsThePipeOpen)
{
    ChildProcess child(shell("sleep 5 & echo done"));
    child.setDrainLimit(200ms);
    Recorder recorder;
    recorder.attach(child);
    QElapsedTimer clock;
    clock.start();
    child.start();
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{0, false}));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(recorder.output, "done\n");
}

TEST(ChildProcess, SignalsAfterTheEndAreIgnored)
{
    ChildProcess child(shell("exit 4"));
    child.start();
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{4, false}));
    child.interrupt();
    child.terminate(10ms);
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{4, false}));
}

TEST(ChildProcess, DestroyingARunningChildKillsIt)
{
    auto child = std::make_unique<ChildProcess>(shell("exec sleep 30"));
    child->start();
    const int pid = child->processId();
    ASSERT_TRUE(isAlive(pid));
    child.reset();
    EXPECT_TRUE(waitUntilGone(pid));
}

TEST(ChildProcess, HandsInheritedDescriptorsToTheChildAsFdsThreeAndFourAndClosesThemHere)
{
    TestPipe commands, replies;
    ChildProcess child({.executable = "/bin/sh",
                        // `exec` moves the descriptor for good: a redirection of
                        // `read` alone would park standard input at fd 10 meanwhile.
                        .arguments = {"-c", "exec 0<&3; read line; echo \"got $line\" >&4"},
                        .inheritedDescriptors = {commands.read, replies.write}});
    child.start();
    // Our ends of the child's descriptors are closed, so the child alone holds them.
    EXPECT_FALSE(isOpen(commands.read));
    EXPECT_FALSE(isOpen(replies.write));
    // The child has its standard streams and the two handed to it, nothing else,
    // once the new program's loader has closed the libraries it opens for a moment.
    const std::set<int> handed{0, 1, 2, 3, 4};
    EXPECT_TRUE(test::waitUntil([&] { return openDescriptors(child.processId()) == handed; }))
        << "open in the child: " << ::testing::PrintToString(openDescriptors(child.processId()));

    ASSERT_EQ(::write(commands.write, "ping\n", 5), 5);
    ::close(commands.write);
    EXPECT_EQ(runTask(child.waitForFinished()), (ProcessExit{0, false}));

    ::fcntl(replies.read, F_SETFL, O_NONBLOCK); // a leaked write end must not hang the test
    char reply[64] = {};
    ASSERT_EQ(::read(replies.read, reply, sizeof reply), 9);
    EXPECT_EQ(std::string(reply, 9), "got ping\n");
    EXPECT_EQ(::read(replies.read, reply, sizeof reply), 0) << "a copy of the reply pipe's write end is still open";
    ::close(replies.read);
}

// A program allowed to start only itself (and the programs of a folder) can
// start nothing else, however it is asked to: the rule is the kernel's, and
// every process the child starts inherits it.
TEST(ChildProcess, AChildLimitedToItsOwnProgramsStartsNoOther)
{
    if (!ExecutionRule::isEnforced())
        GTEST_SKIP() << "this kernel enforces no Landlock rules";
    test::TemporaryFolder folder;
    const std::filesystem::path marker = folder.path() / "ran";
    const std::vector<std::filesystem::path> git{"/usr/bin/git", "/usr/lib/git-core"};

    ChildProcess allowed({.executable = "/usr/bin/git", .arguments = {"--version"}, .onlyExecutables = git});
    allowed.start();
    EXPECT_EQ(runTask(allowed.waitForFinished()), (ProcessExit{0, false})) << "git itself must run";

    // A shell alias: git starts /bin/sh, which the rule does not allow.
    ChildProcess asked({.executable = "/usr/bin/git",
                        .arguments = {"-c", "alias.x=!touch '" + marker.string() + "'", "x"},
                        .workingDirectory = folder.path(),
                        .onlyExecutables = git});
    asked.start();
    EXPECT_NE(runTask(asked.waitForFinished()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a program outside the rule ran";

    ChildProcess other({.executable = "/bin/sh", .arguments = {"-c", "true"}, .onlyExecutables = git});
    EXPECT_THROW(other.start(), ProcessLaunchError);

    // The loader an allowed program needs may run, but not named as the program
    // itself, which would run the program after it on its command line.
    const char* loader = "/lib64/ld-linux-x86-64.so.2";
    if (!std::filesystem::exists(loader))
        return;
    ChildProcess throughTheLoader({.executable = "/usr/bin/env",
                                   .arguments = {loader, "/usr/bin/touch", marker.string()},
                                   .onlyExecutables = {"/usr/bin/env"}});
    throughTheLoader.start();
    EXPECT_NE(runTask(throughTheLoader.waitForFinished()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a program ran through the loader";
}

TEST(ChildProcess, AnExecGoesOnOnlyWhenItsPathNamesAnAllowedProgram)
{
    const std::vector<std::filesystem::path> allowed{"/usr/bin/git", "/usr/lib/git-core"};
    struct Case {
        const char* path;
        bool allowed;
    };
    const Case cases[] = {
        {"/usr/bin/git", true},
        {"/usr/lib/git-core/git-upload-pack", true},
        {"/usr/lib/git-core/sub/program", false},
        {"/usr/lib/git-core/../../bin/sh", false},
        {"/usr/lib/git-core/./git", false},
        {"/usr//bin/git", false},
        {"git", false},
        {"", false},
        {"/lib64/ld-linux-x86-64.so.2", false},
        {"/bin/sh", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecutionGuard::isAllowed(c.path, allowed), c.allowed) << c.path;
}

TEST(ChildProcess, ChildStartsWithDefaultSignalsInItsOwnGroup)
{
    // SIGPIPE is ignored in this process; the child must see it at its default again.
    ChildProcess child(shell("sed -n 's/^\\(SigIgn\\|SigBlk\\):\\t//p' /proc/self/status; cut -d' ' -f5 /proc/$$/stat; echo $$"));
    Recorder recorder;
    recorder.attach(child);
    child.start();
    runTask(child.waitForFinished());
    // Lines: blocked mask, ignored mask, process group id, pid.
    const QList<QByteArray> lines = QByteArray::fromStdString(recorder.output).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << recorder.output;
    const quint64 standardSignals = 0x7fffffff; // 1 to 31; the real-time ones belong to the C library
    EXPECT_EQ(lines[0].toULongLong(nullptr, 16) & standardSignals, 0u) << "blocked: " << lines[0].toStdString();
    EXPECT_EQ(lines[1].toULongLong(nullptr, 16) & standardSignals, 0u) << "ignored: " << lines[1].toStdString();
    EXPECT_EQ(lines[2], lines[3]) << "not a group leader";
}

TEST(ChildProcess, NewSessionChildLeadsItsOwnSessionAndGroup)
{
    for (const bool newSession : {false, true}) {
        auto spec = shell("cut -d' ' -f5,6 /proc/$$/stat; echo $$");
        spec.newSession = newSession;
        ChildProcess child(spec);
        Recorder recorder;
        recorder.attach(child);
        child.start();
        runTask(child.waitForFinished());
        // Lines: "group session", pid.
        const QList<QByteArray> lines = QByteArray::fromStdString(recorder.output).trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2) << recorder.output;
        const QList<QByteArray> ids = lines[0].split(' ');
        ASSERT_EQ(ids.size(), 2);
        EXPECT_EQ(ids[0], lines[1]) << "not a group leader";
        EXPECT_EQ(ids[1] == lines[1], newSession) << "session " << ids[1].toStdString();
    }
}

// A program we started must not outlive us, even when we are killed (kill -9,
// a crash): the browsers and esbuild would otherwise run on, unowned.
TEST(ChildProcess, AChildDiesWhenTheProcessThatStartedItIsKilled)
{
    // Everything is prepared here: the forked starter only makes system calls.
    char program[] = "/bin/sleep";
    char seconds[] = "1000";
    char* arguments[] = {program, seconds, nullptr};
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const SpawnPlan plan{.program = program, .arguments = arguments, .environment = environ,
                         .standardOutput = nowhere, .standardError = nowhere};
    TestPipe report;
    const pid_t starter = ::fork();
    if (starter == 0) {
        const SpawnOutcome started = spawnProcess(plan);
        [[maybe_unused]] const ssize_t written = ::write(report.write, &started.pid, sizeof started.pid);
        ::pause();
        ::_exit(0);
    }
    ::close(nowhere);
    ::close(report.write); // a starter that fails ends the read below
    pid_t sleeper = 0;
    ASSERT_EQ(::read(report.read, &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(isAlive(sleeper));
    ::kill(starter, SIGKILL);
    ::waitpid(starter, nullptr, 0);
    ::close(report.read);
    EXPECT_TRUE(waitUntilGone(sleeper));
}

} // namespace
} // namespace zoetra
