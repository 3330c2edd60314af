/*
 * Checks that the sweep deletes temporary entries of processes that have ended and keeps
 * everything else. One test fills a folder with names built from an ended process's id, this
 * process's id and near misses, sweeps it and compares what is left. The other sweeps a folder
 * that doesn't exist.
 */
#include "kit/support/LeftoverSweep.hpp"

#include "kit/support/ProcessRunner.hpp"
#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

/// The id of a process that has ended (and been reaped).
std::string endedProcessId()
{
    // The shell prints its own id, and the run is awaited, so the process is over when the id is
    // used.
    ProcessSpec spec{.executable = "/bin/sh", .arguments = {"-c", "echo $$"}};
    std::string pid = test::runTask(ProcessRunner::run(std::move(spec))).standardOutput;
    // Drops the newline that `echo` adds.
    pid.pop_back();
    return pid;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    // Sorted because a directory listing has no set order; only the top level is listed.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LeftoverSweep, RemovesWhatEndedRunsLeftAndNothingElse)
{
    test::TemporaryFolder folder;
    const std::string ended = endedProcessId();
    const std::string ours = std::to_string(::getpid());
    const std::vector<std::string> leftovers{
        ".reelcraft-tmp-" + ended + "-k3v9q0zd",           // a partial movie
        ".reelcraft-tmp-" + ended + "-Ab12Cd/Default/Prefs", // a browser profile
        ".reelcraft-tmp-" + ours + "-reused",             // older than this process: its id was reused
    };
    const std::vector<std::string> kept{
        ".reelcraft-tmp-" + ours + "-k3v9q0zd", // this process still uses it
        ".reelcraft-tmp-1-k3v9q0zd",            // so does the first process
        ".reelcraft-tmp-notapid",
        ".reelcraft-tmp-" + ended,
        "reelcraft-tmp-" + ended + "-k3v9q0zd",
        "movie.mp4",
    };
    for (const std::string& name : leftovers)
        test::writeFile(folder.path() / name, "left");
    for (const std::string& name : kept)
        test::writeFile(folder.path() / name, "kept");
    // Access and modification time, both well before this process started. Age is what sets this
    // entry apart from the kept one that also carries our id.
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder.path() / leftovers[2]).c_str(), longAgo, 0), 0);

    sweepLeftovers(folder.path());

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

TEST(LeftoverSweep, AMissingFolderIsLeftAlone)
{
    test::TemporaryFolder folder;
    // Must return without throwing, and without creating the folder.
    sweepLeftovers(folder.path() / "missing");
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

} // namespace
} // namespace zoetra
