#include "app/model/VersionFileCheck.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;
using Refusals = std::vector<VersionFileCheck::Refusal>;

/// A project holding the folder "scenes/intro" and the link "assets/library"
/// to a folder outside, which holds "clip.txt".
struct LinkedProject {
    LinkedProject()
    {
        fs::create_directories(root.path() / "project/scenes/intro");
        fs::create_directories(root.path() / "project/assets");
        fs::create_directories(root.path() / "footage");
        std::ofstream(root.path() / "footage/clip.txt") << "clip";
        fs::create_directory_symlink(root.path() / "footage", root.path() / "project/assets/library");
    }
    fs::path project() const { return root.path() / "project"; }
    test::TemporaryFolder root;
};

TEST(VersionFileCheck, aFileTheHistoryCannotHoldIsSetAsideWithItsReasonAndAFolderSilently)
{
    struct Case {
        const char* name;
        Files files;
        Files kept;
        Refusals refused;
    };
    const Case cases[] = {
        {"plain files, present or gone, and the link itself", {"scenes/intro/Title.tsx", "gone.txt", "assets/library"},
         {"scenes/intro/Title.tsx", "gone.txt", "assets/library"}, {}},
        {"a file inside a linked folder", {"assets/library/clip.txt", "notes.md"}, {"notes.md"},
         {{"assets/library/clip.txt", VersionFileCheck::insideALink}}},
        {"names with a new line, a control character, or a way out", {"a\nb.txt", "x\x01.txt", "../outside.txt"}, {},
         {{"a\nb.txt", VersionFileCheck::unusableName},
          {"x\x01.txt", VersionFileCheck::unusableName},
          {"../outside.txt", VersionFileCheck::unusableName}}},
        {"a folder", {"scenes/intro", "scenes"}, {}, {}},
    };
    LinkedProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkInProgress work;
        work.takenIn = c.files;
        work.files = c.files;
        for (const std::string& file : c.files)
            work.contents[file] = "bytes";
        const Refusals refused = VersionFileCheck::setAside(project.project(), work);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(work.takenIn, c.kept);
        EXPECT_EQ(work.files, c.kept);
        Files withBytes;
        for (const auto& [file, bytes] : work.contents)
            withBytes.push_back(file);
        std::sort(withBytes.begin(), withBytes.end());
        Files expected = c.kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(withBytes, expected);
    }
}

TEST(VersionFileCheck, theMessageNamesEachFileWithItsControlCharactersWrittenOut)
{
    EXPECT_EQ(VersionFileCheck::message({{"assets/library/clip.txt", VersionFileCheck::insideALink},
                                         {"a\nb\x01.txt", VersionFileCheck::unusableName}}),
              "History: left out of the version: assets/library/clip.txt (inside a linked folder), "
              "a\\nb\\x01.txt (a name the history can't hold)");
}

} // namespace
} // namespace zoetra
