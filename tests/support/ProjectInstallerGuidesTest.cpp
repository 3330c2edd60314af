/*
 * Checks how ProjectInstaller merges managed text into instruction files and how it lays guides
 * and samples into a project folder. The merge tests compare plain strings, while the installation
 * tests build a project in a temporary folder, run the installer on it and read the disk
 * afterwards. Refusals are checked from two sides: the reported error, and a before-and-after view
 * of what is on disk. Several tests install twice on the same folder, because a repeated run has
 * to give the same instruction files as the first.
 */
#include "kit/core/Error.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "testing/Files.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"

#include <fstream>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

using test::readFile;
using test::writeFile;

/// The failure's description, or "(none)".
std::string failureOf(const std::function<void()>& run)
{
    // Only Error is turned into text. Any other exception passes through and fails the test, so it
    // can't be mistaken for an expected refusal.
    try {
        run();
    } catch (const Error& error) {
        return error.description();
    }
    return "(none)";
}

/// Every path under `folder`, links not followed.
std::set<fs::path> entriesOf(const fs::path& folder)
{
    // A set makes two listings comparable whatever order the folder is walked in. It holds paths
    // only, so a changed file under an unchanged name goes unnoticed here and callers read the
    // contents separately.
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.insert(entry.path());
    return entries;
}

// The start marker stops before its closing "-->", so it matches a block whatever version or extra
// text follows on that line.
const std::string start = "<!-- zoetra:managed:start";
const std::string end = "<!-- zoetra:managed:end -->";
// Built from the two markers above, which must stay defined first: constants in one file are
// initialized in the order they appear.
const std::string templateText = "intro\n" + start + " v2 -->\nNEW\n" + end + "\noutro\n";
// The part of the template that goes into an existing file: from the start marker through the end
// marker, without "intro", "outro" or a trailing newline.
const std::string templateBlock = start + " v2 -->\nNEW\n" + end;

struct MergeCase {
    const char* name;
    // No value means there is no file, which differs from a file that is empty: the first gets the
    // whole template, the second only the block and a blank line.
    std::optional<std::string> existing;
    std::string expected;
};

TEST(ProjectInstaller, mergeManagedReplacesOnlyTheFirstCompleteBlock)
{
    // Without a complete block in the existing text, the template's block goes in front, followed
    // by a blank line, and the old text stays whole. With one, the exact span from start marker to
    // end marker is swapped: "x", old block, "y" becomes "x", new block, "y", with no newline
    // added. An end marker counts only after a start marker, and later blocks stay as they are.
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
    // With no block to insert, existing text comes back unchanged. With no existing text either,
    // the template is used as it is, markers or not.
    EXPECT_EQ(ProjectInstaller::mergeManaged(start + " no end", std::string("mine\n")), "mine\n");
    EXPECT_EQ(ProjectInstaller::mergeManaged("plain", std::nullopt), "plain");
}

TEST(ProjectInstaller, installGuidesIsRepeatableAndRestoresDeletedGuides)
{
    test::TemporaryFolder project;
    // These notes hold no markers, so the first installation has to put the block ahead of them.
    // AGENTS.md is not created here, which is why it is later expected to equal the shipped guide
    // in full.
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
    // Files under .zoetra/guide belong to the installer: an edit there is overwritten, unlike text
    // outside the markers in CLAUDE.md.
    writeFile(project.path() / ".zoetra/guide/tools.md", "edited by the agent");
    ProjectInstaller::installGuides(project.path());
    // The second run finds the block written by the first and replaces it with the same text. If
    // it were put in front again, the file would grow with each installation.
    EXPECT_EQ(readFile(project.path() / "CLAUDE.md"), claude);
    EXPECT_TRUE(fs::exists(project.path() / ".zoetra/guide/craft.md"));
    EXPECT_EQ(readFile(project.path() / ".zoetra/guide/tools.md"), readFile(ZoetraResources::guide() / "tools.md"));
}

TEST(ProjectInstaller, installGuidesReportsAMissingGuide)
{
    test::TemporaryFolder project, guides;
    // The second argument replaces the folder the guides are copied from. It is empty here, so the
    // first guide looked for is already missing.
    EXPECT_THROW(ProjectInstaller::installGuides(project.path(), guides.path()), Error);
}

TEST(ProjectInstaller, anInstructionFileThatIsAPipeIsRefusedWithoutWaitingAndKept)
{
    for (const char* name : {"CLAUDE.md", "AGENTS.md"}) {
        SCOPED_TRACE(name);
        test::TemporaryFolder project;
        const test::GuardedFifo pipe(project.path() / name);
        // Opening a pipe to read normally blocks until something opens it to write, so the file
        // type has to be checked before the file is opened. Without that check the installation
        // could hang instead of failing.
        EXPECT_EQ(failureOf([&] { ProjectInstaller::installGuides(project.path()); }),
                  "Couldn't read " + pipe.path().string() + ": it is not a regular file");
        EXPECT_FALSE(pipe.wasOpened());
        EXPECT_TRUE(fs::is_fifo(pipe.path())) << "nothing was written over it";
    }
}

TEST(ProjectInstaller, linksThatWritesWouldGoThroughAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        fs::path link;   // in the project
        bool toAFolder;  // else to a file
        std::string error;
    };
    const Case cases[] = {
        {".zoetra to another folder", ".zoetra", true,
         ".zoetra is a link, not a folder inside the project; nothing was changed"},
        {"the guides' folder to another folder", ".zoetra/guide", true,
         ".zoetra/guide is a link, not a folder inside the project; nothing was changed"},
        {"the build folder to another folder", ".zoetra/build", true,
         ".zoetra/build is a link, not a folder inside the project; nothing was changed"},
        {"the assets to another folder", "assets", true,
         "assets is a link, not a folder inside the project; nothing was changed"},
        {"a scene's folder to another folder", "scenes/intro", true,
         "scenes/intro is a link, not a folder inside the project; nothing was changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder project, outside;
        writeFile(project.path() / "timeline.json", "{}");
        writeFile(outside.path() / "notes.md", "someone else's notes\n");
        // A nested link such as scenes/intro needs its parent folder first. For a top-level link
        // the parent is the project itself, and creating a folder that exists is no error.
        fs::create_directories((project.path() / c.link).parent_path());
        fs::create_symlink(c.toAFolder ? outside.path() : outside.path() / "notes.md", project.path() / c.link);
        // Taken after the link is made, so the link belongs to the expected state and any file or
        // folder added by the refused installation shows up as a difference.
        const std::set<fs::path> projectBefore = entriesOf(project.path());

        EXPECT_EQ(failureOf([&] { ProjectInstaller::installGuides(project.path()); }), c.error);
        EXPECT_EQ(entriesOf(project.path()), projectBefore);
        // The outside folder starts with one file, so a guide written through the link would
        // appear here as an extra entry.
        EXPECT_EQ(entriesOf(outside.path()), std::set<fs::path>{outside.path() / "notes.md"});
        EXPECT_EQ(readFile(outside.path() / "notes.md"), "someone else's notes\n");
    }
}

// One set of notes for every agent (`ln -s AGENTS.md CLAUDE.md`) takes the
// managed block in the file it links to; a link that leads out of the project,
// to no file, or to something that holds no notes is left as it is and said
// so, and the rest of the installation goes on.
TEST(ProjectInstaller, instructionFilesThatAreLinksTakeTheBlockInsideTheProjectOnly)
{
    const std::string guides = readFile(ZoetraResources::guide() / "AGENTS.md");
    // The expected text of each notes file after installation: the guide's block, a blank line,
    // then the person's notes.
    const std::string merged = ProjectInstaller::mergeManaged(guides, std::string("# Our notes\n"));
    struct Case {
        const char* name;
        const char* link;     // at the project's root
        std::string target;   // what it leads to; "OUTSIDE/" names the outside folder
        std::map<std::string, std::string> files; // project-relative files expected after, besides the guides
        // The lines installGuides returns, one for each instruction file it skipped; empty when
        // both were handled.
        std::vector<std::string> leftAlone;
    };
    const std::string outsideLine = " links to a file outside the project, so it was left as it is, without the agent guides";
    const std::string noNotesLine = " links to no Markdown file inside the project, so it was left as it is, without the agent guides";
    // When one instruction file links to the other, both names reach the same text, which must
    // hold a single block. The path with ".." still ends inside the project, so it is accepted for
    // where it leads and not for how it is spelled.
    const Case cases[] = {
        {"CLAUDE.md to AGENTS.md", "CLAUDE.md", "AGENTS.md", {{"AGENTS.md", merged}}, {}},
        {"AGENTS.md to CLAUDE.md", "AGENTS.md", "CLAUDE.md", {{"CLAUDE.md", merged}}, {}},
        {"CLAUDE.md to notes in a folder, by a path through the project", "CLAUDE.md", "./docs/../docs/notes.md",
         {{"docs/notes.md", merged}, {"AGENTS.md", merged}}, {}},
        {"CLAUDE.md to an outside file", "CLAUDE.md", "OUTSIDE/notes.md", {{"AGENTS.md", merged}},
         {"CLAUDE.md" + outsideLine}},
        {"AGENTS.md to an outside file", "AGENTS.md", "OUTSIDE/notes.md", {{"CLAUDE.md", merged}},
         {"AGENTS.md" + outsideLine}},
        {"CLAUDE.md to nothing", "CLAUDE.md", "missing.md", {{"AGENTS.md", merged}}, {"CLAUDE.md" + noNotesLine}},
        {"CLAUDE.md to a project document", "CLAUDE.md", "timeline.json", {{"AGENTS.md", merged}, {"timeline.json", "{}"}},
         {"CLAUDE.md" + noNotesLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder project, outside;
        writeFile(project.path() / "timeline.json", "{}");
        writeFile(outside.path() / "notes.md", "someone else's notes\n");
        // The notes the person keeps: the file linked to, or both when the link leads out.
        const bool leadsOut = c.target.starts_with("OUTSIDE/");
        // Only Markdown files get notes, so timeline.json keeps its "{}". A target that isn't
        // listed, such as missing.md, is never created, which leaves that link dangling.
        for (const auto& [file, _] : c.files)
            if (file.ends_with(".md"))
                writeFile(project.path() / file, "# Our notes\n");
        // "OUTSIDE/" is eight characters, so "OUTSIDE/notes.md" becomes notes.md in the outside
        // folder. Other targets stay relative and resolve from the project's root, where the link
        // sits.
        const fs::path target = leadsOut ? outside.path() / c.target.substr(8) : fs::path(c.target);
        fs::create_symlink(target, project.path() / c.link);

        // The second pass shows that a linked file gets no second block and that a skipped link is
        // reported again.
        for (int installation = 0; installation < 2; ++installation) {
            EXPECT_EQ(ProjectInstaller::installGuides(project.path()), c.leftAlone) << "installation " << installation;
            // Reading through the path would give the same text if the link had been replaced by a
            // regular file, so the link and its stored target are checked directly.
            EXPECT_TRUE(fs::is_symlink(project.path() / c.link));
            EXPECT_EQ(fs::read_symlink(project.path() / c.link), target);
            for (const auto& [file, text] : c.files)
                EXPECT_EQ(readFile(project.path() / file), text) << file << ", installation " << installation;
            EXPECT_EQ(readFile(project.path() / ".zoetra/guide/runtime.md"), readFile(ZoetraResources::guide() / "runtime.md"));
        }
        EXPECT_EQ(entriesOf(outside.path()), std::set<fs::path>{outside.path() / "notes.md"});
        EXPECT_EQ(readFile(outside.path() / "notes.md"), "someone else's notes\n");
        // Writing through a dangling link would create the file it names.
        EXPECT_FALSE(fs::exists(project.path() / "missing.md"));
    }
}

TEST(ProjectInstaller, createSampleRefusesAnExistingFolderAndChangesNothing)
{
    test::TemporaryFolder parent;
    const fs::path sample = parent.path() / "Sample";
    ProjectInstaller::createSample(sample);
    EXPECT_TRUE(fs::exists(sample / "timeline.json"));
    EXPECT_TRUE(fs::exists(sample / ".zoetra/guide/runtime.md"));

    // The edit and the removal leave two traces: a second run that overwrote files would lose the
    // edit, and one that only filled gaps would bring CLAUDE.md back.
    writeFile(sample / "timeline.json", "the user's edit");
    fs::remove(sample / "CLAUDE.md");
    EXPECT_THROW(ProjectInstaller::createSample(sample), Error);
    EXPECT_EQ(readFile(sample / "timeline.json"), "the user's edit");
    EXPECT_FALSE(fs::exists(sample / "CLAUDE.md"));
}

} // namespace
} // namespace zoetra
