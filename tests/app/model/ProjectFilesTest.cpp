// The files the user brings into the project: the copy's rule alone, then
// the three imports over the real timing and history on a project on disk.
#include "app/model/ProjectFiles.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/ProjectFileImport.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/core/Error.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>

namespace zoetra::projectFilesTest {

namespace fs = std::filesystem;
using projectFileImport::OnClash;

/// The names in `folder`, so that a temporary file left behind shows.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A project folder and a folder outside it that files are chosen from.
class FileImport : public ::testing::Test {
protected:
    fs::path assets() const { return project.path() / "assets"; }
    fs::path outsideFile(const std::string& name, const std::string& bytes) const
    {
        test::writeFile(outside.path() / name, bytes);
        return outside.path() / name;
    }

    test::TemporaryFolder project;
    test::TemporaryFolder outside;
};

TEST_F(FileImport, copiesUnderItsOwnNameAndTreatsANameClashByItsRule)
{
    struct Case {
        const char* name;
        OnClash onClash;
        const char* existing; // the file of that name already in assets/, if any
        const char* afterwards;
    };
    const Case cases[] = {
        {"a new file, kept on a clash", OnClash::keep, nullptr, "new picture"},
        {"a new file, replacing on a clash", OnClash::replace, nullptr, "new picture"},
        {"a clash with a file that is kept", OnClash::keep, "old picture", "old picture"},
        {"a clash with a file that is replaced", OnClash::replace, "old picture", "new picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder root;
        if (c.existing)
            test::writeFile(root.path() / "assets" / "logo.png", c.existing);
        const fs::path chosen = outsideFile("logo.png", "new picture");
        EXPECT_EQ(projectFileImport::copyIn(chosen, root.path(), "assets", c.onClash), "assets/logo.png");
        EXPECT_EQ(test::readFile(root.path() / "assets" / "logo.png"), c.afterwards);
        EXPECT_EQ(namesIn(root.path() / "assets"), std::vector<std::string>{"logo.png"}) << "no temporary file is left";
        EXPECT_EQ(test::readFile(chosen), "new picture");
    }
}

TEST_F(FileImport, makesMissingFoldersAndCopiesNothingChosenFromItsOwnPlace)
{
    const fs::path font = outsideFile("Brand.ttf", "font bytes");
    EXPECT_EQ(projectFileImport::copyIn(font, project.path(), "assets/fonts", OnClash::keep), "assets/fonts/Brand.ttf");
    EXPECT_EQ(test::readFile(assets() / "fonts" / "Brand.ttf"), "font bytes");

    test::writeFile(assets() / "mark.svg", "<svg/>");
    for (const OnClash onClash : {OnClash::keep, OnClash::replace}) {
        EXPECT_EQ(projectFileImport::copyIn(assets() / ".." / "assets" / "mark.svg", project.path(), "assets", onClash),
                  "assets/mark.svg");
        EXPECT_EQ(test::readFile(assets() / "mark.svg"), "<svg/>");
    }
}

TEST_F(FileImport, aFailedCopySaysWhyAndLeavesTheProjectAsItWas)
{
    test::writeFile(assets() / "logo.png", "old logo");
    fs::create_directories(assets() / "folder.png");
    const fs::path pipe = outside.path() / "logo.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        fs::path chosen;
        OnClash onClash;
        std::string saying;
    };
    const Case cases[] = {
        {"a chosen file that is gone", outside.path() / "missing.png", OnClash::keep,
         "Couldn't read " + (outside.path() / "missing.png").string()},
        {"a chosen folder", outside.path(), OnClash::keep, "Couldn't read " + outside.path().string()},
        {"a pipe in place of a picture", pipe, OnClash::replace, "Couldn't read " + pipe.string()},
        {"a folder standing at the destination", outsideFile("folder.png", "new"), OnClash::replace,
         "Couldn't copy folder.png: " + (assets() / "folder.png").string() + " is a folder."},
        {"no file name at all", outside.path() / "", OnClash::keep, "Couldn't copy " + (outside.path() / "").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            projectFileImport::copyIn(c.chosen, project.path(), "assets", c.onClash);
            ADD_FAILURE() << "copied";
        } catch (const Error& error) {
            EXPECT_TRUE(error.description().starts_with(c.saying)) << error.description();
        }
    }
    EXPECT_EQ(test::readFile(assets() / "logo.png"), "old logo");
    EXPECT_TRUE(fs::is_directory(assets() / "folder.png")) << "a folder in the way is refused, not replaced";
    EXPECT_EQ(namesIn(assets()), (std::vector<std::string>{"folder.png", "logo.png"})) << "no temporary file is left";
}

TEST_F(FileImport, aFolderThatCannotBeMadeIsNamed)
{
    test::writeFile(assets(), "a file where the folder goes");
    for (const char* folder : {"assets", "assets/fonts"}) {
        SCOPED_TRACE(folder);
        try {
            projectFileImport::copyIn(outsideFile("logo.png", "logo"), project.path(), folder, OnClash::keep);
            ADD_FAILURE() << "copied";
        } catch (const Error& error) {
            EXPECT_TRUE(error.description().starts_with("Couldn't create " + (project.path() / folder).string() + ": "))
                << error.description();
        }
    }
    EXPECT_EQ(test::readFile(assets()), "a file where the folder goes");
}

/// The timing and the history of a project, and the three imports into it.
struct ProjectFilesRig : test::HistoryOverFakes {
    OpenProject openProject;
    ProjectFiles files{openProject, history};
};

/// The three imports, on an open project.
class ProjectFilesTest : public ::testing::Test {
protected:
    ProjectFilesTest() { rig.openProject.reload(project.root()); }

    using Import = std::function<std::optional<std::string>(ProjectFiles&, const fs::path&)>;
    struct Kind {
        const char* name;
        Import import;
        const char* folder;
        bool replacesOnAClash;
    };
    static std::vector<Kind> kinds()
    {
        return {
            {"a picture", &ProjectFiles::importAsset, "assets", false},
            {"a font", &ProjectFiles::importFont, "assets/fonts", false},
            {"a logo", &ProjectFiles::importLogo, "assets", true},
        };
    }

    test::ProjectFixture project;
    test::TemporaryFolder outside;
    ProjectFilesRig rig;
};

TEST_F(ProjectFilesTest, copyIntoTheirFolderAndKeepOrReplaceAFileOfTheSameName)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const fs::path place = project.root() / kind.folder / "Brand.file";
        fs::remove(place);
        const std::string named = std::string(kind.folder) + "/Brand.file";
        test::writeFile(outside.path() / "Brand.file", "first");
        EXPECT_EQ(kind.import(rig.files, outside.path() / "Brand.file"), named);
        EXPECT_EQ(test::readFile(place), "first");

        test::writeFile(outside.path() / "Brand.file", "second, of the same name");
        EXPECT_EQ(kind.import(rig.files, outside.path() / "Brand.file"), named);
        EXPECT_EQ(test::readFile(place), kind.replacesOnAClash ? "second, of the same name" : "first");
        EXPECT_FALSE(rig.history.error());
    }
}

TEST_F(ProjectFilesTest, aFailureBecomesTheHistoryErrorAndImportsNothing)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        rig.history.dismissError();
        const fs::path missing = outside.path() / "missing.png";
        EXPECT_EQ(kind.import(rig.files, missing), std::nullopt);
        ASSERT_TRUE(rig.history.error());
        EXPECT_EQ(*rig.history.error(), "Couldn't read " + missing.string() + ": " + test::systemReason(ENOENT));
        EXPECT_FALSE(fs::exists(project.root() / kind.folder / "missing.png"));
    }
}

TEST(ProjectFilesWithoutAProject, importNothingAndSayNothing)
{
    test::TemporaryFolder outside;
    test::writeFile(outside.path() / "logo.png", "logo");
    ProjectFilesRig rig;
    EXPECT_EQ(rig.files.importAsset(outside.path() / "logo.png"), std::nullopt);
    EXPECT_EQ(rig.files.importFont(outside.path() / "logo.png"), std::nullopt);
    EXPECT_EQ(rig.files.importLogo(outside.path() / "logo.png"), std::nullopt);
    EXPECT_FALSE(rig.history.error());
}

} // namespace zoetra::projectFilesTest
