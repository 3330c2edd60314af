#include "kit/core/Error.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

using test::readFile;
using test::writeFile;

const std::string start = "<!-- zoetra:managed:start";
const std::string end = "<!-- zoetra:managed:end -->";
const std::string templateText = "intro\n" + start + " v2 -->\nNEW\n" + end + "\noutro\n";
const std::string templateBlock = start + " v2 -->\nNEW\n" + end;

struct MergeCase {
    const char* name;
    std::optional<std::string> existing;
    std::string expected;
};

TEST(ProjectInstaller, mergeManagedReplacesOnlyTheFirstCompleteBlock)
{
    const MergeCase cases[] = {
        {"no file: whole template", std::nullopt, templateText},
        {"user text without markers", std::string("my notes\n"), templateBlock + "\n\nmy notes\n"},
        {"empty file is not absent", std::string(""), templateBlock + "\n\n"},
        {"text around the block kept", "before\n" + start + " -->\nOLD\n" + end + "\nafter\n",
         "before\n" + templateBlock + "\nafter\n"},
        {"extra text on the start line replaced", "x" + start + " old extra -->OLD" + end + "y",
         "x" + templateBlock + "y"},
        {"end before start does not count", end + "\n" + start + "\nbroken",
         templateBlock + "\n\n" + end + "\n" + start + "\nbroken"},
        {"second block untouched", start + "A" + end + "\n" + start + "B" + end,
         templateBlock + "\n" + start + "B" + end},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectInstaller::mergeManaged(templateText, c.existing), c.expected) << c.name;
}

TEST(ProjectInstaller, mergeWithATemplateWithoutACompleteBlockKeepsTheUsersText)
{
    EXPECT_EQ(ProjectInstaller::mergeManaged(start + " no end", std::string("mine\n")), "mine\n");
    EXPECT_EQ(ProjectInstaller::mergeManaged("plain", std::nullopt), "plain");
}

TEST(ProjectInstaller, installGuidesIsRepeatableAndRestoresDeletedGuides)
{
    test::TemporaryFolder project;
    writeFile(project.path() / "CLAUDE.md", "# My own notes\n");
    ProjectInstaller::installGuides(project.path());

    const std::string claude = readFile(project.path() / "CLAUDE.md");
    EXPECT_EQ(claude.find(start), 0u);
    EXPECT_NE(claude.find("\n\n# My own notes\n"), std::string::npos);
    EXPECT_EQ(readFile(project.path() / "AGENTS.md"), readFile(ZoetraResources::guide() / "AGENTS.md"));
    for (const char* guide : {"runtime.md", "craft.md", "tools.md", "voice.md", "storyboard.md"})
        EXPECT_EQ(readFile(project.path() / ".zoetra/guide" / guide), readFile(ZoetraResources::guide() / guide))
            << guide;

    fs::remove(project.path() / ".zoetra/guide/craft.md");
    writeFile(project.path() / ".zoetra/guide/tools.md", "edited by the agent");
    ProjectInstaller::installGuides(project.path());
    EXPECT_EQ(readFile(project.path() / "CLAUDE.md"), claude);
    EXPECT_TRUE(fs::exists(project.path() / ".zoetra/guide/craft.md"));
    EXPECT_EQ(readFile(project.path() / ".zoetra/guide/tools.md"), readFile(ZoetraResources::guide() / "tools.md"));
}

TEST(ProjectInstaller, installGuidesReportsAMissingGuide)
{
    test::TemporaryFolder project, guides;
    EXPECT_THROW(ProjectInstaller::installGuides(project.path(), guides.path()), Error);
}

TEST(ProjectInstaller, createSampleRefusesAnExistingFolderAndChangesNothing)
{
    test::TemporaryFolder parent;
    const fs::path sample = parent.path() / "Sample";
    ProjectInstaller::createSample(sample);
    EXPECT_TRUE(fs::exists(sample / "timeline.json"));
    EXPECT_TRUE(fs::exists(sample / ".zoetra/guide/runtime.md"));

    writeFile(sample / "timeline.json", "the user's edit");
    fs::remove(sample / "CLAUDE.md");
    EXPECT_THROW(ProjectInstaller::createSample(sample), Error);
    EXPECT_EQ(readFile(sample / "timeline.json"), "the user's edit");
    EXPECT_FALSE(fs::exists(sample / "CLAUDE.md"));
}

} // namespace
} // namespace zoetra
