// The write trace of a child's process tree, on real children that write by
// shell commands.
#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessLaunchError.hpp"
#include "kit/support/WriteTrace.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Names = std::set<std::string>;
namespace fs = std::filesystem;

/// The names of the files in `folder` the trace noted, in any order, each once.
Names notedIn(WriteTrace& trace, const fs::path& folder)
{
    Names names;
    for (const std::string& path : trace.since(0).first)
        if (fs::path(path).parent_path() == folder)
            names.insert(fs::path(path).filename().string());
    return names;
}

/// Runs `script` traced in `folder` (holding the files "a" and "b") to its end.
std::shared_ptr<WriteTrace> traceOf(const std::string& script, const fs::path& folder)
{
    ChildProcess child({.executable = "/bin/sh",
                        .arguments = {"-c", "printf x > a; printf y > b; " + script},
                        .workingDirectory = folder,
                        .traceWrites = true});
    child.start();
    EXPECT_EQ(test::runTask(child.waitForFinished()), (ProcessExit{0, false}));
    return child.writes();
}

TEST(WriteTracing, notesEveryFileAShellCommandWritesAndNoneItOnlyReads)
{
    struct Case {
        const char* script;
        Names noted; // besides "a" and "b"
    };
    const Case cases[] = {
        {"cat a b > /dev/null; ls > /dev/null; mkdir folder", {}},
        {"printf z >> a; : > c", {"c"}},
        {"cp a c; touch d", {"c", "d"}},
        {"mv a c; rm b", {"c"}},
        {"ln -s a c; ln a d", {"c", "d"}},
        {"sh -c 'printf deep > c'", {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        test::TemporaryFolder temporary;
        const fs::path folder = fs::canonical(temporary.path());
        const std::shared_ptr<WriteTrace> trace = traceOf(c.script, folder);
        ASSERT_NE(trace, nullptr);
        Names expected = c.noted;
        expected.insert({"a", "b"});
        EXPECT_EQ(notedIn(*trace, folder), expected);
    }
}

TEST(WriteTracing, aRenameIsNotedByBothNamesAndAnInPlaceEditByItsFile)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    const std::shared_ptr<WriteTrace> trace = traceOf("mv a renamed; sed -i s/y/z/ b", folder);
    ASSERT_NE(trace, nullptr);
    const Names noted = notedIn(*trace, folder);
    for (const char* name : {"a", "renamed", "b"})
        EXPECT_TRUE(noted.contains(name)) << name;
    // sed writes a file of its own beside "b" and renames it over "b".
    EXPECT_EQ(noted.size(), 4u);
}

/// A process the child left behind writes after the child's end: noted while
/// its trace is followed, answered but no longer noted once the trace ends.
TEST(WriteTracing, aDescendantLeftBehindIsNotedUntilItsTraceEnds)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    const fs::path late = folder / "late.txt";
    const std::shared_ptr<WriteTrace> trace =
        traceOf("setsid sh -c 'while [ ! -e go ]; do sleep 0.01; done; : > early; "
                "while [ ! -e go2 ]; do sleep 0.01; done; "
                "i=0; while [ $i -lt 500 ]; do : > late$i; i=$((i+1)); done; printf late > late.txt' "
                "> /dev/null 2>&1 < /dev/null &",
                folder);
    ASSERT_NE(trace, nullptr);
    std::ofstream(folder / "go") << "";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(folder / "early"); }, 10s));
    EXPECT_EQ(notedIn(*trace, folder), (Names{"a", "b", "early"}));
    trace->end();
    std::ofstream(folder / "go2") << "";
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(late); }, 10s)) << "its calls go on";
    EXPECT_EQ(notedIn(*trace, folder), (Names{"a", "b", "early"}));
}

TEST(WriteTracing, aTraceKeepsEachFileOnceAndOnlyThoseInsideItsFolder)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path()) / "project";
    const fs::path outside = fs::canonical(temporary.path()) / "outside";
    fs::create_directories(folder / "node_modules/x");
    fs::create_directories(outside);
    const std::shared_ptr<WriteTrace> trace =
        traceOf("i=0; while [ $i -lt 2000 ]; do printf $i > a; printf $i > b; printf $i > " + (outside / "o").string() +
                    "; printf $i > node_modules/x/i.js; i=$((i+1)); done",
                folder);
    ASSERT_NE(trace, nullptr);
    const std::vector<std::string> noted = trace->since(0).first;
    EXPECT_EQ(std::set<std::string>(noted.begin(), noted.end()),
              (Names{(folder / "a").string(), (folder / "b").string()}));
    EXPECT_EQ(noted.size(), 2u);
}

TEST(WriteTracing, aTraceKeepsAtMostItsLimitOfDistinctFiles)
{
    test::TemporaryFolder temporary;
    const fs::path folder = fs::canonical(temporary.path());
    const std::size_t many = WriteTrace::mostFiles + 100;
    const std::shared_ptr<WriteTrace> trace =
        traceOf("i=0; while [ $i -lt " + std::to_string(many) + " ]; do : > f$i; i=$((i+1)); done", folder);
    ASSERT_NE(trace, nullptr);
    const auto [noted, end] = trace->since(0);
    EXPECT_EQ(noted.size(), WriteTrace::mostFiles);
    EXPECT_EQ(end, WriteTrace::mostFiles);
    EXPECT_EQ(noted.front(), (folder / "a").string()) << "the first files are kept";
    EXPECT_TRUE(trace->since(end).first.empty());
}

TEST(WriteTracing, onlyAChildThatAsksIsTraced)
{
    ChildProcess child({.executable = "/bin/true"});
    child.start();
    test::runTask(child.waitForFinished());
    EXPECT_EQ(child.writes(), nullptr);
}

/// The entries of `folder` of this process: its descriptors, each with what it
/// leads to (but the listing's own), or its threads. An earlier test's trace
/// may still let go of its own meanwhile, so a test asks that nothing is there
/// that was not before.
std::set<std::string> entriesOf(const char* folder)
{
    const fs::path listing = fs::canonical(folder);
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(listing)) {
        std::error_code gone;
        const fs::path target = fs::read_symlink(entry.path(), gone);
        if (target != listing)
            entries.insert(entry.path().filename().string() + " " + target.string());
    }
    return entries;
}

bool noneBut(const std::set<std::string>& before, const char* folder)
{
    const std::set<std::string> now = entriesOf(folder);
    return std::includes(before.begin(), before.end(), now.begin(), now.end());
}

TEST(WriteTracing, aChildThatCannotStartLeavesNoDescriptorBehind)
{
    const auto before = entriesOf("/proc/self/fd");
    ChildProcess child({.executable = "/nonexistent/agent", .traceWrites = true});
    EXPECT_THROW(child.start(), ProcessLaunchError);
    EXPECT_TRUE(noneBut(before, "/proc/self/fd"));
}

TEST(WriteTracing, theTracerLetsGoOnceTheTreeHasEnded)
{
    test::TemporaryFolder folder;
    const auto descriptors = entriesOf("/proc/self/fd");
    const auto threads = entriesOf("/proc/self/task");
    // A grandchild outlives the child, so the tracer is still waiting when the child's exit is seen.
    const std::shared_ptr<WriteTrace> trace = traceOf("(sleep 0.2; printf z > c) &", folder.path());
    EXPECT_TRUE(test::waitUntil([&] { return notedIn(*trace, folder.path()).contains("c"); }, 10s));
    EXPECT_TRUE(test::waitUntil(
        [&] { return noneBut(descriptors, "/proc/self/fd") && noneBut(threads, "/proc/self/task"); }, 10s));
    EXPECT_TRUE(trace->hasTreeEnded());
}

/// Its reader learns of a rewrite of a file it has read already, once per read.
TEST(WriteTracing, aFileWrittenAgainAfterItsReaderReadItIsNotedAgain)
{
    WriteTrace trace("/project");
    trace.note("/project/a");
    trace.note("/project/b");
    trace.note("/project/a");
    auto [first, read] = trace.since(0);
    EXPECT_EQ(first, (std::vector<std::string>{"/project/a", "/project/b"}));
    trace.note("/project/a");
    trace.note("/project/a");
    trace.note("/project/c");
    auto [second, end] = trace.since(read);
    EXPECT_EQ(second, (std::vector<std::string>{"/project/a", "/project/c"}));
    EXPECT_EQ(end, read + 2);
    EXPECT_TRUE(trace.since(end).first.empty());
}

} // namespace
} // namespace zoetra
