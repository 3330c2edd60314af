// The writes a traced tree's programs report themselves, through the write
// reporter preloaded into them, on real children.
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessSpawn.hpp"
#include "kit/support/WriteReportPipe.hpp"
#include "kit/support/WriteTrace.hpp"
#include "kit/support/WriteTracing.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zoetra {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Paths = std::set<std::string>;

Paths notedPaths(WriteTrace& trace)
{
    const std::vector<std::string> noted = trace.since(0).first;
    return {noted.begin(), noted.end()};
}

std::unique_ptr<WriteReportPipe> freshPipe()
{
    return WriteReportPipe::open(ZoetraResources::writeReporter(), writeTracing::reportCookie().value_or(0));
}

/// A shell script run traced in `folder` whose filter's listener is held but
/// never answered: a writing call handed over would wait for ever, so the
/// script ends only if its programs reported every write themselves.
struct UnansweredRun {
    bool ended = false;
    std::shared_ptr<WriteTrace> trace;
};

/// Starts `script` by the shell in `folder`, its programs reporting into
/// `pipe`, under the write filter when `traced`.
SpawnOutcome startReporting(const std::string& script, const fs::path& folder, WriteReportPipe& pipe, bool traced)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    entries = pipe.environment(std::move(entries));
    std::vector<char*> environment;
    for (std::string& entry : entries)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    std::string shell = "/bin/sh", dashC = "-c", text = script;
    char* arguments[] = {shell.data(), dashC.data(), text.data(), nullptr};
    const std::string where = folder.string();
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const SpawnOutcome spawned = spawnProcess({.program = "/bin/sh",
                                               .arguments = arguments,
                                               .environment = environment.data(),
                                               .workingDirectory = where.c_str(),
                                               .standardOutput = nothing,
                                               .standardError = nothing,
                                               .filter = traced ? writeTracing::filter() : nullptr,
                                               .apart = pipe.writeEnd()});
    pipe.closeWriteEnd();
    ::close(nothing);
    EXPECT_EQ(spawned.error, 0);
    return spawned;
}

UnansweredRun runUnanswered(const std::string& script, const fs::path& folder)
{
    std::unique_ptr<WriteReportPipe> pipe = freshPipe();
    EXPECT_NE(pipe, nullptr);
    if (!pipe)
        return {};
    const SpawnOutcome spawned = startReporting(script, folder, *pipe, true);
    EXPECT_GE(spawned.filterListener, 0);
    if (spawned.error != 0 || spawned.filterListener < 0)
        return {};
    UnansweredRun run{false, std::make_shared<WriteTrace>(folder)};
    run.trace->readReportsFrom(std::move(pipe));
    int status = 0;
    run.ended = test::waitUntil([&] { return ::waitpid(spawned.pid, &status, WNOHANG) == spawned.pid; }, 60s);
    if (!run.ended) {
        ::kill(-spawned.pid, SIGKILL);
        ::waitpid(spawned.pid, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(spawned.filterListener);
    return run;
}

TEST(WriteReporting, aReportedCallGoesOnWithoutWaitingForTheTracerAndItsFilesAreNoted)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    const UnansweredRun run = runUnanswered("printf x > a; mv a b; ln -s b c; ln b d; rm b; : >> c; "
                                            "mkdir e; cd e; printf y > f; cd ..; printf z > g",
                                            folder);
    ASSERT_TRUE(run.ended) << "a writing call was handed over";
    Paths expected;
    for (const char* name : {"a", "b", "c", "d", "e/f", "g"})
        expected.insert((folder / name).string());
    EXPECT_EQ(notedPaths(*run.trace), expected);
}

/// Every case both ways: reported by the programs, and handed over to the
/// tracer by programs the reporter is not in (its preload dropped).
TEST(WriteReporting, aTraceNotesTheSameFilesWhetherItsProgramsReportThemOrNot)
{
    const char* scripts[] = {
        "printf x > a; printf y >> a; cp a b; touch c",
        "printf x > a; mv a b; ln -s b c; ln b d; rm d",
        "mkdir -p sub/deeper; cd sub; printf x > ../a; cd deeper && printf y > b; cd /; printf z > \"$OLDPWD/c\"",
        "printf x > a; rm -r -f a; mkdir t; printf y > t/u; rm -r t",
    };
    for (const char* script : scripts) {
        Paths noted[2];
        for (int handedOver = 0; handedOver < 2; ++handedOver) {
            SCOPED_TRACE(std::string(script) + (handedOver ? " (handed over)" : " (reported)"));
            test::TemporaryFolder temporary;
            const fs::path folder = fs::canonical(temporary.path());
            const std::string command = handedOver ? "env -u LD_PRELOAD sh -c '" + std::string(script) + "'" : script;
            ChildProcess child({.executable = "/bin/sh",
                                .arguments = {"-c", command},
                                .workingDirectory = folder,
                                .traceWrites = true});
            child.start();
            ASSERT_EQ(test::runTask(child.waitForFinished()), (ProcessExit{0, false}));
            for (const std::string& path : notedPaths(*child.writes()))
                noted[handedOver].insert(fs::path(path).lexically_relative(folder).string());
        }
        EXPECT_EQ(noted[0], noted[1]) << script;
        EXPECT_FALSE(noted[0].empty()) << script;
    }
}

/// What a reader sees on disk has been noted by then, however far the
/// tracer's own draining of the pipe has come.
TEST(WriteReporting, aFileOnDiskIsNotedByTheTimeItIsSeen)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    ChildProcess child({.executable = "/bin/sh",
                        .arguments = {"-c", "i=0; while [ $i -lt 3000 ]; do : > f$i; i=$((i+1)); done"},
                        .workingDirectory = folder,
                        .traceWrites = true});
    child.start();
    std::size_t seen = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 60s; // should the child fail early
    while (seen < 3000 && std::chrono::steady_clock::now() < giveUp) {
        std::vector<std::string> present;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            present.push_back(entry.path().string());
        const Paths noted = notedPaths(*child.writes());
        for (const std::string& path : present)
            ASSERT_TRUE(noted.contains(path)) << path << " is on disk but not noted";
        seen = present.size();
    }
    EXPECT_EQ(test::runTask(child.waitForFinished()), (ProcessExit{0, false}));
}

/// A program that closes every descriptor it did not open and reuses their
/// numbers for files of its own gets no report written into them.
TEST(WriteReporting, aDescriptorTheProgramReusedNeverReceivesAReport)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    ChildProcess child({.executable = "/usr/bin/perl",
                        .arguments = {"-MPOSIX", "-e",
                                      "open(my $h, '>', 'x0') or die; close $h; POSIX::close($_) for 3 .. 1023; "
                                      "my @logs = map { open(my $l, '>', \"log$_\") or die; $l } 1 .. 8; "
                                      "for my $i (1 .. 20) { open(my $h, '>', \"x$i\") or die; close $h; } "
                                      "print {$_} 'mine' for @logs; close $_ for @logs;"},
                        .workingDirectory = folder,
                        .traceWrites = true});
    child.start();
    ASSERT_EQ(test::runTask(child.waitForFinished()), (ProcessExit{0, false}));
    for (int log = 1; log <= 8; ++log) {
        std::ostringstream text;
        text << std::ifstream(folder / ("log" + std::to_string(log))).rdbuf();
        EXPECT_EQ(text.str(), "mine") << "log" << log;
    }
    EXPECT_TRUE(notedPaths(*child.writes()).contains((folder / "x20").string()));
}

/// A traced child as an agent's turn runs one: `script` by the shell in
/// `folder`; with the files it noted and which road their writes took.
ProcessExit runTraced(const std::string& script, const fs::path& folder, Paths* noted = nullptr,
                      WriteReportPipe::Tally* roads = nullptr)
{
    ChildProcess child({.executable = "/bin/sh", .arguments = {"-c", script}, .workingDirectory = folder, .traceWrites = true});
    child.start();
    const ProcessExit exit = test::runTask(child.waitForFinished());
    if (noted && child.writes())
        *noted = notedPaths(*child.writes());
    if (roads && child.writes() && child.writes()->reports())
        *roads = child.writes()->reports()->tally();
    return exit;
}

/// `script` run by a shell whose parent closed every descriptor but the
/// standard ones before starting it, as the agents start their tools' shells.
std::string withDescriptorsClosed(const std::string& script)
{
    return "perl -MPOSIX -e 'POSIX::close($_) for 3 .. 1023; exec \"/bin/sh\", \"-c\", $ARGV[0] or die' '" + script + "'";
}

std::string fileText(const fs::path& file)
{
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

/// The reporter opens nothing in the program: the numbers it gets are those it counts on.
TEST(WriteReporting, aProgramGetsTheDescriptorNumbersItCountsOn)
{
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"stdout closed, then a file opened", "perl -MPOSIX -e 'POSIX::close(1); "
                                              "my $fd = POSIX::open(\"b\", O_WRONLY | O_CREAT, 0644); exit($fd == 1 ? 0 : 10 + $fd)'"},
        {"a daemon's standard streams on the null device", "perl -MPOSIX -e 'POSIX::close($_) for 0 .. 2; my $fd = POSIX::open(\"/dev/null\", O_RDWR); "
                                                           "exit($fd == 0 ? 0 : 10 + $fd)'"},
        {"a shell's own descriptor 3", ": > a; exec 3>>log; echo mine >&3; : > b; echo more >&3; exec 3>&-; "
                                       "[ \"$(cat log)\" = \"$(printf 'mine\\nmore')\" ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        EXPECT_EQ(runTraced(c.script, fs::canonical(temporary.path())), (ProcessExit{0, false}));
    }
}

/// Once the pipe's reader has gone (the trace has ended, or the application),
/// a program that put its own files at the low numbers still writes, and
/// reports nothing that could break its pipe (SIGPIPE).
TEST(WriteReporting, aProgramWritesOnUnharmedOnceThePipesReaderHasGone)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    std::unique_ptr<WriteReportPipe> pipe = freshPipe();
    ASSERT_NE(pipe, nullptr);
    const SpawnOutcome spawned = startReporting(": > first; for n in 3 4 5 6 7 8 9; do eval \"exec $n>>log$n\"; done; : > ready; "
                                                "while [ ! -e go ]; do sleep 0.01; done; "
                                                "for n in 3 4 5 6 7 8 9; do : > after$n; eval \"echo mine >&$n\"; done",
                                                folder, *pipe, false);
    ASSERT_EQ(spawned.error, 0);
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(folder / "ready"); }, 10s));
    pipe.reset();
    std::ofstream(folder / "go").put('\n');
    int status = 0;
    ::waitpid(spawned.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));
    for (int n = 3; n <= 9; ++n) {
        EXPECT_EQ(fileText(folder / ("log" + std::to_string(n))), "mine\n") << n;
        EXPECT_TRUE(fs::exists(folder / ("after" + std::to_string(n)))) << n;
    }
}

/// A program started without the tree's pipe (its parent closed its
/// descriptors), or that closed it itself, gets it back from its own tree's
/// tracer once and reports its writes there; what it starts inherits it.
TEST(WriteReporting, aProgramThatLostThePipeGetsItBackAndReportsItsWrites)
{
    const std::string writes = "i=0; while [ $i -lt 20 ]; do : > f$i; i=$((i+1)); done; touch g; mv g h; rm f0";
    struct Case {
        const char* name;
        std::string script;
        std::size_t placed;
    };
    const Case cases[] = {
        {"started by a parent that closed its descriptors", withDescriptorsClosed(writes), 1},
        {"started by Python's subprocess",
         "python3 -c 'import subprocess, sys; sys.exit(subprocess.call([\"/bin/sh\", \"-c\", sys.argv[1]]))' '" + writes + "'", 1},
        {"its descriptors closed by itself",
         "perl -MPOSIX -e 'POSIX::close($_) for 3 .. 1023; for my $i (0 .. 19) { open(my $h, \">\", \"f$i\") or die } "
         "system(\"touch g; mv g h; rm f0\") == 0 or die'",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder temporary;
        const fs::path folder = fs::canonical(temporary.path());
        Paths noted;
        WriteReportPipe::Tally roads;
        ASSERT_EQ(runTraced(c.script, folder, &noted, &roads), (ProcessExit{0, false}));
        Paths expected{(folder / "g").string(), (folder / "h").string()};
        for (int file = 0; file < 20; ++file)
            expected.insert((folder / ("f" + std::to_string(file))).string());
        EXPECT_EQ(noted, expected);
        EXPECT_EQ(roads.handedOver, 0U) << "writes went to the tracer";
        EXPECT_EQ(roads.placed, c.placed);
        EXPECT_GE(roads.reported, expected.size() + 1); // f0 twice
    }
}

/// Two turns in one folder at once: a program of either that lost its pipe
/// gets its own turn's back, never the other's.
TEST(WriteReporting, aProgramThatLostThePipeNeverGetsAnotherTurnsBack)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    // A starts first and writes once B has started: B's pipe is the newer.
    ChildProcess turnA({.executable = "/bin/sh",
                        .arguments = {"-c", "while [ ! -e b-started ]; do sleep 0.01; done; " +
                                                withDescriptorsClosed(": > by-a; : > a-done")},
                        .workingDirectory = folder,
                        .traceWrites = true});
    turnA.start();
    ChildProcess turnB({.executable = "/bin/sh",
                        .arguments = {"-c", withDescriptorsClosed(": > b-started; while [ ! -e a-done ]; do sleep 0.01; done; : > by-b")},
                        .workingDirectory = folder,
                        .traceWrites = true});
    turnB.start();
    EXPECT_EQ(test::runTask(turnA.waitForFinished()), (ProcessExit{0, false}));
    EXPECT_EQ(test::runTask(turnB.waitForFinished()), (ProcessExit{0, false}));
    const auto noted = [&](ChildProcess& turn) {
        Paths names;
        for (const std::string& path : notedPaths(*turn.writes()))
            names.insert(fs::path(path).filename().string());
        return names;
    };
    EXPECT_EQ(noted(turnA), (Paths{"by-a", "a-done"}));
    EXPECT_EQ(noted(turnB), (Paths{"b-started", "by-b"}));
    for (ChildProcess* turn : {&turnA, &turnB}) {
        EXPECT_EQ(turn->writes()->reports()->tally().placed, 1U);
        EXPECT_EQ(turn->writes()->reports()->tally().handedOver, 0U);
    }
}

/// Once whoever follows a tree has ended its trace, a process left behind
/// still reports into the pipe, where nothing is noted any longer, rather
/// than hand every write over to the tracer.
TEST(WriteReporting, aProcessLeftBehindAfterTheTraceEndedKeepsTheReportRoad)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    ChildProcess child({.executable = "/bin/sh",
                        .arguments = {"-c", ": > during; while [ ! -e go ]; do sleep 0.01; done; "
                                            "i=0; while [ $i -lt 20 ]; do : > after$i; i=$((i+1)); done"},
                        .workingDirectory = folder,
                        .traceWrites = true});
    child.start();
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(folder / "during"); }, 10s));
    child.writes()->end();
    std::ofstream(folder / "go").put('\n');
    ASSERT_EQ(test::runTask(child.waitForFinished()), (ProcessExit{0, false}));
    EXPECT_EQ(notedPaths(*child.writes()), (Paths{(folder / "during").string()}));
    EXPECT_EQ(child.writes()->reports()->tally().handedOver, 0U);
}

/// Resident memory of this process, in bytes.
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// A program that writes bytes with no end into the pipe costs this process
/// no memory for them; the reading takes up again at the next end.
TEST(WriteReporting, bytesWithNoEndInThePipeLeaveTheApplicationsMemoryFlat)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    constexpr std::size_t streamed = 300U << 20;
    const std::string script =
        "perl -e 'my ($fd) = $ENV{ZOETRA_WRITE_REPORTS} =~ /^[0-9a-f]{16}:(\\d+):/ or die; "
        "open(my $p, \">&=\", $fd) or die; my $chunk = \"x\" x 65536; "
        "sub put { my ($bytes) = @_; while (length $bytes) { my $n = syswrite($p, $bytes); "
        "if (defined $n) { substr($bytes, 0, $n) = \"\" } else { select(undef, undef, undef, 0.001) } } } "
        "put($chunk) for 1 .. " + std::to_string(streamed / 65536) + "; put(\"\\0$ARGV[0]/noted\\0\")' " + folder.string();
    const std::size_t before = residentBytes();
    Paths noted;
    EXPECT_EQ(runTraced(script, folder, &noted), (ProcessExit{0, false}));
    const std::size_t after = residentBytes();
    std::cout << "resident before " << (before >> 20) << " MiB, after " << (after >> 20) << " MiB\n";
    EXPECT_LT(after, before + (32U << 20));
    EXPECT_TRUE(noted.contains((folder / "noted").string()));
}

/// The cookie lets through the calls the reporter makes once it has
/// reported them, and no other: those go on to the filter's rules.
TEST(WriteReporting, theCookieLetsOnlyTheReportedCallsThrough)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    // creat (85) is handed to the tracer and noted; io_uring_setup (425) is refused.
    const std::string script =
        "perl -MErrno -e 'no warnings q(portable); my ($c) = $ENV{ZOETRA_WRITE_REPORTS} =~ /^([0-9a-f]{16})/ or die; "
        "my $cookie = hex($c); my $name = \"created\"; syscall(85, $name, 0644, 0, 0, 0, $cookie) >= 0 or exit 3; "
        "my $params = \"\\0\" x 120; my $ring = syscall(425, 1, $params, 0, 0, 0, $cookie); "
        "exit($ring < 0 && $!{ENOSYS} ? 0 : 4)'";
    Paths noted;
    EXPECT_EQ(runTraced(script, folder, &noted), (ProcessExit{0, false})) << "io_uring was set up (status 4)";
    EXPECT_TRUE(noted.contains((folder / "created").string())) << "a call with the cookie went unseen";
}

/// Turn B's programs find no channel of turn A's to report into: A's pipe
/// has no name in any folder.
TEST(WriteReporting, aTurnCannotReportIntoAnothersPipe)
{
    test::TemporaryFolder temporaryFolders;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporaryFolders.path().string()));
    test::TemporaryFolder a, b;
    const fs::path folderA = fs::canonical(a.path());
    ChildProcess turnA({.executable = "/bin/sh",
                        .arguments = {"-c", ": > mine; while [ ! -e " + b.path().string() + "/done ]; do sleep 0.01; done"},
                        .workingDirectory = folderA,
                        .traceWrites = true});
    turnA.start();
    const std::string stealing = "find \"$TMPDIR\" -type p -exec sh -c 'printf \"%s\\0\" " + folderA.string() +
                                 "/stolen 1<>\"$1\"' stealer {} \\; ; : > done";
    EXPECT_EQ(runTraced(stealing, fs::canonical(b.path())), (ProcessExit{0, false}));
    EXPECT_EQ(test::runTask(turnA.waitForFinished()), (ProcessExit{0, false}));
    const Paths noted = notedPaths(*turnA.writes());
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_TRUE(noted.contains((folderA / "mine").string()));
    EXPECT_FALSE(noted.contains((folderA / "stolen").string())) << "turn B reported into turn A's pipe";
}

TEST(WriteReporting, theEnvironmentPreloadsTheReporterBeforeWhatItPreloadedAlready)
{
    const std::unique_ptr<WriteReportPipe> pipe = freshPipe();
    ASSERT_NE(pipe, nullptr);
    const std::string reporter = ZoetraResources::writeReporter().string();
    struct Case {
        std::vector<std::string> entries;
        std::string preload;
    };
    const Case cases[] = {
        {{"HOME=/home/a"}, "LD_PRELOAD=" + reporter},
        {{"LD_PRELOAD=/lib/other.so", "HOME=/home/a"}, "LD_PRELOAD=" + reporter + ":/lib/other.so"},
        {{"LD_PRELOAD=", "ZOETRA_WRITE_REPORTS=0000000000000001:/elsewhere"}, "LD_PRELOAD=" + reporter},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> entries = pipe->environment(c.entries);
        EXPECT_EQ(std::count(entries.begin(), entries.end(), c.preload), 1);
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("LD_PRELOAD="); }), 1);
        const auto reports = std::find_if(entries.begin(), entries.end(),
                                          [](const std::string& e) { return e.starts_with("ZOETRA_WRITE_REPORTS="); });
        ASSERT_NE(reports, entries.end());
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("ZOETRA_WRITE_REPORTS="); }), 1);
        EXPECT_EQ(reports->find("/elsewhere"), std::string::npos);
    }
    // ld.so parts its list at spaces and colons: such a reporter is not preloaded at all.
    test::TemporaryFolder temporary;
    const fs::path spaced = temporary.path() / "my libs" / "libwrite-reporter.so";
    fs::create_directories(spaced.parent_path());
    fs::copy_file(reporter, spaced);
    EXPECT_EQ(WriteReportPipe::open(spaced, 1), nullptr);
}

} // namespace
} // namespace zoetra
