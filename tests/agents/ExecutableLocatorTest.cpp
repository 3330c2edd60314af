/*
 * Checks the search for a program by name, first in the folders of the PATH it is given, then in
 * the fallback folders. The fixture points HOME at a temporary folder, so fallbacks that begin
 * with ~ lead there, and puts the old value back after each test. HOME belongs to the whole
 * process, so these tests must not run beside other threads that read it.
 */
#include "kit/agents/ExecutableLocator.hpp"

#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

class ExecutableLocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("HOME");
        // Copied at once, because setenv may invalidate the pointer getenv gave. An empty optional
        // records that HOME was unset, and TearDown() then removes it again.
        savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
        ::setenv("HOME", (root_.path() / "home").c_str(), 1);
    }
    void TearDown() override
    {
        if (savedHome_)
            ::setenv("HOME", savedHome_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    fs::path makeProgram(const fs::path& folder, const std::string& name, bool executable = true)
    {
        fs::create_directories(folder);
        const auto path = folder / name;
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return path;
    }

    fs::path home() const { return root_.path() / "home"; }

    test::TemporaryFolder root_;
    std::optional<std::string> savedHome_;
};

TEST_F(ExecutableLocatorTest, PathFolderWinsOverFallbackFolders)
{
    const auto onPath = makeProgram(root_.path() / "bin", "claude");
    makeProgram(home() / ".claude/local", "claude");
    EXPECT_EQ(ExecutableLocator::find("claude", {{"PATH", (root_.path() / "bin").string()}}), onPath);
}

TEST_F(ExecutableLocatorTest, FallbackFoldersExpandTheHomeFolder)
{
    const auto local = makeProgram(home() / ".local/bin", "codex");
    EXPECT_EQ(ExecutableLocator::find("codex", {}), local);
    EXPECT_EQ(ExecutableLocator::fallbackDirectories().front(), "~/.local/bin");
}

TEST_F(ExecutableLocatorTest, SkipsEmptyPiecesNonExecutablesAndFolders)
{
    const auto a = root_.path() / "a";
    const auto b = root_.path() / "b";
    makeProgram(a, "opencode", false);
    fs::create_directories(b / "opencode"); // a folder of that name is not a program
    const auto c = makeProgram(root_.path() / "c", "opencode");
    // a holds a file without the execute bit, then comes an empty piece, b holds a folder of that
    // name, and only c has a program to run.
    const std::string path = a.string() + "::" + b.string() + ":" + c.parent_path().string();
    EXPECT_EQ(ExecutableLocator::find("opencode", {{"PATH", path}}), c);
}

TEST_F(ExecutableLocatorTest, MissingEverywhereGivesNone)
{
    // The bin folder was not created in this test; a missing PATH folder is passed over without an
    // error.
    EXPECT_EQ(ExecutableLocator::find("no-such-agent-program", {{"PATH", (root_.path() / "bin").string()}}),
              std::nullopt);
    EXPECT_EQ(ExecutableLocator::find("no-such-agent-program", {}), std::nullopt);
}

} // namespace
} // namespace zoetra
