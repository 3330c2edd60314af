#include "kit/core/io/PathSafety.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

TEST(PathSafety, aDocumentsPathNamesAFileOnlyWhenItStaysInsideTheProject)
{
    // A project folder reached through a link, links inside it leading in and
    // out, and a file beside it.
    test::TemporaryFolder folder;
    const fs::path real = folder.path() / "real";
    test::writeFile(real / "assets/audio/track.m4a", "music");
    test::writeFile(folder.path() / "secret.m4a", "outside");
    fs::create_directories(folder.path() / "elsewhere");
    fs::create_symlink(real, folder.path() / "project");
    fs::create_symlink(folder.path() / "secret.m4a", real / "assets/outside.m4a");
    fs::create_symlink("../../../secret.m4a", real / "assets/audio/relative.m4a");
    fs::create_symlink(folder.path() / "elsewhere", real / "assets/linked");
    fs::create_symlink("audio/track.m4a", real / "assets/inside.m4a");
    fs::create_symlink(real, real / "assets/loop");
    const fs::path root = folder.path() / "project";

    const std::pair<const char*, bool> cases[] = {
        {"assets/audio/track.m4a", true},
        {"assets/inside.m4a", true},          // a link that stays inside
        {"assets/loop/assets/audio/track.m4a", true},
        {"assets/audio/not-yet.m4a", true},   // a file still to be written
        {"logo.", true},
        {"assets/outside.m4a", false},        // an absolute link out
        {"assets/audio/relative.m4a", false}, // a relative link out
        {"assets/linked/any.m4a", false},     // a linked folder out
        {"assets/loop", false},               // the project folder itself
        {"", false},
        {"../secret.m4a", false},
        {"assets/../../secret.m4a", false},
        {"/etc/passwd", false},
        {"assets//track.m4a", false},
        {"assets/./track.m4a", false},
        {"assets/", false},
    };
    for (const auto& [relative, inside] : cases) {
        const auto file = fileInsideProject(root, relative);
        EXPECT_EQ(file.has_value(), inside) << relative;
        if (file) {
            EXPECT_EQ(*file, root / relative) << "the path as the document names it";
        }
    }
}

} // namespace
} // namespace zoetra
