/*
 * Runs real programs, mostly small /bin/sh scripts, through ProcessRunner and compares what comes
 * back with exact text. Each spec goes through runTask, which gives the finished ProcessOutput or
 * lets the launch or output error reach the test. The cases cover the two output streams, the
 * kinds of standard input, the environment, the folder, the limits on time, memory and output, and
 * programs that cannot start. The expected values rest on Linux behaviour such as /proc, signal
 * numbers and the length limit of one argument.
 */
#include "kit/support/ProcessRunner.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zoetra::processRunnerTest {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// The script is a single argument after -c, so arguments appended later become $0, $1 and so on.
// Leaving out the input and giving an empty one are different requests: the first connects the
// null device, the second a pipe that is closed at once.
ProcessSpec shell(std::string script, std::optional<std::string> input = std::nullopt)
{
    return {.executable = "/bin/sh", .arguments = {"-c", std::move(script)}, .standardInput = std::move(input)};
}

// Builds the same bytes as `seq 1 last`, with a line feed after the last number too, so output of
// seq can be compared whole.
std::string numbersUpTo(int last)
{
    std::string text;
    for (int i = 1; i <= last; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

TEST(ProcessRunner, ReportsStatusAndBothOutputs)
{
    struct Case {
        const char* name;
        ProcessSpec spec;
        ProcessOutput expected;
    };
    // The octal \377 and \300 are the bytes FF and C0, which cannot stand in UTF-8; each becomes
    // U+FFFD, the three bytes EF BF BD. The expected literal is split before "b" because b is a
    // hex digit and would be read as part of \xBD. A pipe's link reads like pipe:[number], so cut
    // keeps the five characters that do not vary.
    const Case cases[] = {
        {"success", shell("echo hello"), {0, "hello\n", ""}},
        {"stderr only, status 1", shell("echo oops >&2; exit 1"), {1, "", "oops\n"}},
        {"both streams", shell("echo out; echo err >&2; exit 7"), {7, "out\n", "err\n"}},
        {"last output without line feed", shell("printf first; printf ' last'"), {0, "first last", ""}},
        {"invalid UTF-8 repaired", shell("printf 'a\\377b'; printf '\\300' >&2"), {0, "a\xEF\xBF\xBD" "b", "\xEF\xBF\xBD"}},
        {"stdin written then closed", shell("cat; echo end", "typed\n"), {0, "typed\nend\n", ""}},
        {"empty stdin is an open pipe closed at once", shell("readlink /proc/self/fd/0 | cut -c1-5; cat; echo end", ""),
         {0, "pipe:\nend\n", ""}},
        {"absent stdin is the null device", shell("readlink /proc/self/fd/0"), {0, "/dev/null\n", ""}},
        {"killed by a signal reports its number", shell("kill -9 $$"), {9, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(ProcessRunner::run(c.spec)), c.expected);
    }
}

TEST(ProcessRunner, RunForBytesHandsBackStandardOutputAsWritten)
{
    // Standard output stays raw while standard error is still repaired, so FF survives in one and
    // C0 turns into EF BF BD in the other. The expected string needs its length, 5 for a, FF, b,
    // NUL and c, since the NUL would otherwise end it after three bytes.
    const ProcessOutput result = runTask(ProcessRunner::runForBytes(shell("printf 'a\\377b\\0c'; printf '\\300' >&2")));
    EXPECT_EQ(result, (ProcessOutput{0, std::string("a\xFF" "b\0c", 5), "\xEF\xBF\xBD"}));
}

TEST(ProcessRunner, KeepsLargeOutputIntactAndInOrder)
{
    const std::string expected = numbersUpTo(200000); // about 1.3 MB
    // Each stream is far larger than a pipe holds, and the child fills standard output before it
    // starts on standard error. A runner that waited for the exit before reading, or read one
    // stream to its end before the other, would hang with the child blocked on a full pipe.
    const ProcessOutput result = runTask(ProcessRunner::run(shell("seq 1 200000; seq 1 200000 >&2")));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.standardError, expected);
}

// A looping tool (a start-up file running `yes`, a hostile program) would
// otherwise take all memory: the output a caller parses fails the call past its
// limit and stops the child; of standard error only the end is kept.
TEST(ProcessRunner, OutputWithoutEndFillsNoMemory)
{
    const ProcessRunner::OutputLimits limits;
    try {
        // The program never ends by itself, so this call returns only because passing the limit on
        // standard output stops the child.
        runTask(ProcessRunner::run({.executable = "/usr/bin/yes"}));
        ADD_FAILURE() << "no error";
    } catch (const ProcessOutputTooLong& error) {
        EXPECT_EQ(error.description(), "/usr/bin/yes printed more than 64 MiB; it was stopped");
    }

    // The numbers up to 3000000 come to about 22.9 MB on standard error. Passing that limit is no
    // failure: the child runs on to status 0, and exactly the last limits.standardError bytes
    // remain, which is why the text must end with the final lines.
    const ProcessOutput result =
        runTask(ProcessRunner::run(shell("seq 1 3000000 >&2; echo last >&2; echo done")));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, "done\n");
    EXPECT_EQ(result.standardError.size(), limits.standardError);
    EXPECT_TRUE(result.standardError.ends_with("2999999\n3000000\nlast\n"));
}

TEST(ProcessRunner, WritesLargeInputCompletely)
{
    // 4 * 1024 * 1024 is the 4194304 that wc prints. wc answers only at end of input, so the test
    // also needs the pipe to be closed after the last byte.
    const std::string input(4 * 1024 * 1024, 'x');
    const ProcessOutput result = runTask(ProcessRunner::run(shell("wc -c", input)));
    EXPECT_EQ(result.standardOutput, "4194304\n");
}

TEST(ProcessRunner, SurvivesAChildThatStopsReadingItsInput)
{
    // The child is gone long before 8 MiB fit through the pipe, so the rest of the write meets a
    // closed end. That must neither end the test program by SIGPIPE nor hide the child's own
    // status 3.
    const std::string input(8 * 1024 * 1024, 'x');
    const ProcessOutput result = runTask(ProcessRunner::run(shell("head -c 10 >/dev/null; exit 3", input)));
    EXPECT_EQ(result.status, 3);
}

TEST(ProcessRunner, EnvironmentIsInheritedWhenAbsentAndExactWhenGiven)
{
    qputenv("ZOETRA_RUNNER_PROBE", "inherited");
    // env is run directly because a shell would add variables of its own, and the comparisons
    // below are exact.
    ProcessSpec spec{.executable = "/usr/bin/env"};
    EXPECT_NE(runTask(ProcessRunner::run(spec)).standardOutput.find("ZOETRA_RUNNER_PROBE=inherited\n"), std::string::npos);

    // An empty map means an empty environment, not the inherited one; only a missing value
    // inherits.
    spec.environment = std::map<std::string, std::string>{};
    EXPECT_EQ(runTask(ProcessRunner::run(spec)).standardOutput, "");

    spec.environment = std::map<std::string, std::string>{{"ONLY", "this one"}};
    EXPECT_EQ(runTask(ProcessRunner::run(spec)).standardOutput, "ONLY=this one\n");
    qunsetenv("ZOETRA_RUNNER_PROBE");
}

TEST(ProcessRunner, AnAddressSpaceLimitBindsTheChildAndEveryProcessItStarts)
{
    struct Case {
        const char* name;
        std::optional<std::uint64_t> limit;
        const char* reported; ///< by the child (soft, hard) and by a grandchild, in KiB
    };
    // ulimit counts in KiB, so 1 << 30 bytes read as 1073741824 / 1024 = 1048576. The hard limit
    // is set along with the soft one, which keeps an unprivileged child from raising it again.
    const Case cases[] = {
        {"no limit", std::nullopt, "unlimited unlimited unlimited\n"},
        {"one GiB", std::uint64_t{1} << 30, "1048576 1048576 1048576\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSpec spec = shell("echo $(ulimit -Sv) $(ulimit -Hv) $(/bin/sh -c 'ulimit -Sv')");
        spec.addressSpaceLimit = c.limit;
        EXPECT_EQ(runTask(ProcessRunner::run(std::move(spec))).standardOutput, c.reported);
    }
    // Past the limit allocations fail: the shell cannot hold a string of 100 MB in 64 MiB.
    const auto holdsBigString = [](std::optional<std::uint64_t> limit) {
        // The zero bytes are turned into x because a shell variable cannot hold NUL. The answer is
        // true only for the full length, so a shell that stops with an error and one that prints
        // something shorter both count as not holding the string.
        ProcessSpec spec = shell("big=$(head -c 100000000 /dev/zero | tr '\\0' x); echo ${#big}");
        spec.addressSpaceLimit = limit;
        return runTask(ProcessRunner::run(std::move(spec))).standardOutput == "100000000\n";
    };
    EXPECT_TRUE(holdsBigString(std::nullopt));
    // 64 << 20 is 67108864 bytes, less than the 100000000 the string alone needs.
    EXPECT_FALSE(holdsBigString(std::uint64_t{64} << 20));
}

TEST(ProcessRunner, AChildStartedInAFolderFindsItInPwdAndHasNoOldPwd)
{
    test::TemporaryFolder folder;
    const std::string here = folder.path().string();
    // Puts a stale value into the test's own environment, so the case that inherits has an OLDPWD
    // to lose.
    qputenv("OLDPWD", "/stale");
    struct Case {
        const char* name;
        ProcessSpec spec;
        std::string expected; // what /usr/bin/env prints of PWD and OLDPWD
    };
    // With a folder given, OLDPWD is dropped and PWD replaced, whether the environment is given or
    // inherited. The expected text also fixes the order: the new PWD follows the entries that were
    // given. A trailing slash on the folder does not reach PWD. With no folder, both entries pass
    // through untouched.
    const Case cases[] = {
        {"a given environment with stale entries",
         {.executable = "/usr/bin/env", .workingDirectory = folder.path(),
          .environment = std::map<std::string, std::string>{{"OLDPWD", "/old"}, {"PWD", "/elsewhere"}, {"X", "1"}}},
         "X=1\nPWD=" + here + "\n"},
        {"the inherited environment", {.executable = "/usr/bin/env", .workingDirectory = folder.path()}, "PWD=" + here + "\n"},
        {"a folder written with a trailing slash",
         {.executable = "/usr/bin/env", .workingDirectory = here + "/", .environment = std::map<std::string, std::string>{}},
         "PWD=" + here + "\n"},
        {"no folder keeps the environment as given",
         {.executable = "/usr/bin/env", .environment = std::map<std::string, std::string>{{"OLDPWD", "/old"}, {"PWD", "/p"}}},
         "OLDPWD=/old\nPWD=/p\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        std::istringstream lines(runTask(ProcessRunner::run(c.spec)).standardOutput);
        // Keeps just the variables under test, since the inherited environment brings others that
        // differ between machines.
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("PWD=") || line.starts_with("OLDPWD=") || line.starts_with("X="))
                seen += line + "\n";
        EXPECT_EQ(seen, c.expected);
    }
    qunsetenv("OLDPWD");
}

TEST(ProcessRunner, RunsInTheGivenFolderWithArgumentsVerbatim)
{
    test::TemporaryFolder folder;
    ProcessSpec spec = shell("pwd; printf '[%s]' \"$@\"");
    // After `-c script` the first argument becomes $0, so "$@" starts at "two words". printf
    // repeats its format for each argument, and the brackets make the empty last one visible as
    // []. A second round of shell parsing would expand $HOME and * and split the words.
    spec.arguments.insert(spec.arguments.end(), {"sh", "two words", "$HOME", "*", ""});
    spec.workingDirectory = folder.path();
    const ProcessOutput result = runTask(ProcessRunner::run(spec));
    EXPECT_EQ(result.standardOutput, std::filesystem::canonical(folder.path()).string() + "\n[two words][$HOME][*][]");
}

// The limits leave the shell time to print and set its trap even on a loaded machine.
TEST(ProcessRunner, TimeLimitEndsTheChildWithSigtermKeepingItsOutput)
{
    const ProcessOutput result = runTask(ProcessRunner::run(shell("echo partial; sleep 30; echo never"), 2s));
    // The status is the signal's number, 15 for SIGTERM. A plain `exit 15` gives the same status,
    // so timedOut is what tells the two apart, as the last line of this test checks.
    EXPECT_EQ(result.status, 15);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.standardOutput, "partial\n");
    EXPECT_FALSE(runTask(ProcessRunner::run(shell("exit 15"), 30s)).timedOut);
}

TEST(ProcessRunner, ChildIgnoringSigtermIsKilledAfterTheGrace)
{
    QElapsedTimer clock;
    clock.start();
    const ProcessOutput result =
        runTask(ProcessRunner::run(shell("trap '' TERM; echo started; sleep 30"), 2s, 300ms));
    EXPECT_EQ(result.status, 9);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.standardOutput, "started\n");
    EXPECT_LT(clock.elapsed(), 10'000); // nowhere near the child's 30 s
}

TEST(ProcessRunner, LaunchFailuresAreErrorsNamingTheProgram)
{
    test::TemporaryFolder folder;
    const auto notExecutable = folder.path() / "script";
    // The file is created without execute permission, which is what makes the start fail with
    // "Permission denied".
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    struct Case {
        const char* name;
        ProcessSpec spec;
        std::string description;
    };
    // A failed start throws instead of returning a status, and the text names the program even
    // when the working folder is what is missing. The longest argument is 131071 bytes: 128 * 1024
    // = 131072 is one too many. An environment entry counts with its name and equals sign, so
    // "BIG=" plus 131068 bytes is 131072 as well.
    const Case cases[] = {
        {"missing program", {.executable = "/nonexistent/tool"},
         "Couldn't start /nonexistent/tool: No such file or directory"},
        {"not executable", {.executable = notExecutable},
         "Couldn't start " + notExecutable.string() + ": Permission denied"},
        {"missing working folder", {.executable = "/bin/true", .workingDirectory = folder.path() / "gone"},
         "Couldn't start /bin/true: No such file or directory"},
        {"argument too long", {.executable = "/bin/true", .arguments = {std::string(128 * 1024, 'a')}},
         "Couldn't start /bin/true: an argument of 131072 bytes is too long (at most 131071 bytes per argument)"},
        {"environment entry too long",
         {.executable = "/bin/true", .environment = std::map<std::string, std::string>{{"BIG", std::string(131068, 'a')}}},
         "Couldn't start /bin/true: an argument of 131072 bytes is too long (at most 131071 bytes per argument)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            runTask(ProcessRunner::run(c.spec, 1s));
            ADD_FAILURE() << "no launch error";
        } catch (const ProcessLaunchError& error) {
            EXPECT_EQ(error.description(), c.description);
        }
    }
}

TEST(ProcessRunner, LongestAcceptedArgumentArrivesWhole)
{
    ProcessSpec spec = shell("printf %s \"$1\" | wc -c");
    // Goes with the failing cases above: one byte fewer than the refused length must arrive uncut.
    // "sh" fills $0, so the long argument is $1.
    spec.arguments.insert(spec.arguments.end(), {"sh", std::string(maximumArgumentBytes, 'a')});
    EXPECT_EQ(runTask(ProcessRunner::run(spec)).standardOutput, "131071\n");
}

} // namespace
} // namespace zoetra::processRunnerTest
