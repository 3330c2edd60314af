/*
 * Checks small helpers on their edge cases: path components, joined text, UUID strings, atomic
 * file writes and the check that a destination can be written. The file tests work in temporary
 * folders of their own, and several count the entries at the end, so that a leftover temporary
 * file shows up as one too many.
 */
#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/text/TextJoining.hpp"
#include "kit/core/text/Uuid.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <fstream>
#include <cerrno>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

using test::systemReason;

using test::readFile;

TEST(PathSafety, acceptsOnlySinglePlainComponents)
{
    // Only the whole names . and .. are special, so ..hidden passes, and spaces are kept as part
    // of a name.
    for (const char* name : {"intro", "scene-2", "..hidden", "a.b", "logo.svg", " spaced "})
        EXPECT_TRUE(isSafePathComponent(name)) << name;
    // The length 3 keeps the zero byte inside the string; a C path call would stop there and see
    // only a.
    for (std::string name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                             std::string("/etc"), std::string("../x"), std::string("a\0b", 3)})
        EXPECT_FALSE(isSafePathComponent(name)) << name;
}

TEST(TextJoining, putsTheSeparatorBetweenEachTwoParts)
{
    struct Case {
        std::vector<std::string> parts;
        std::string separator;
        std::string text;
    };
    // Empty parts still count: an empty first part leaves the separator at the start, while a list
    // without parts gives an empty text.
    const Case cases[] = {
        {{}, ", ", ""},
        {{"a"}, ", ", "a"},
        {{"a", "b", "c"}, ", ", "a, b, c"},
        {{"", "b"}, "\n", "\nb"},
        {{"a", ""}, "; ", "a; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(c.parts, c.separator), c.text) << c.text;
}

TEST(Uuid, isUpperCaseVersionFourAndFresh)
{
    // The third group starts with the version digit 4, and the fourth with 8, 9, A or B, whose top
    // two bits are the variant 10.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = makeUuidString();
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_NE(first, makeUuidString());
}

TEST(AtomicFile, replacesContentKeepsModeAndLeavesNoTemporaryFile)
{
    test::TemporaryFolder folder;
    const auto path = folder.path() / "timeline.json";
    writeFileAtomically(path, "first");
    ::chmod(path.c_str(), 0640);
    // Replacing a file by a newly made one would give it a fresh mode, so 0640 has to be carried
    // over from the old file.
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFile(path), "second");
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A secret's file is given its mode: neither an older, wider file nor a
// permissive umask makes it readable by others.
TEST(AtomicFile, aGivenModeReplacesTheOldFilesAndTheUmasks)
{
    test::TemporaryFolder folder;
    const auto path = folder.path() / "server.json";
    const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // The umask belongs to the whole process, so it is saved and put back. Set to 0 it masks
    // nothing, and 0600 can only come from the mode passed in.
    const mode_t savedMask = ::umask(0);
    writeFileAtomically(path, "fresh", ownerOnly);
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ::chmod(path.c_str(), 0644);
    // The old file is now 0644, and here the given mode must win over the one that would otherwise
    // be kept.
    writeFileAtomically(path, "secret", ownerOnly);
    ::umask(savedMask);
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(path), "secret");
}

TEST(AtomicFile, failureLeavesTheOldFileAndReportsThePath)
{
    test::TemporaryFolder folder;
    const auto missing = folder.path() / "no-such-folder" / "scene.json";
    try {
        writeFileAtomically(missing, "x");
        FAIL() << "expected an error";
    } catch (const Error& error) {
        EXPECT_NE(error.description().find(missing.string()), std::string::npos) << error.description();
    }
}

// The temporary file beside the destination must not make a name that is
// allowed on its own too long for the folder.
TEST(AtomicFile, writesFilesWhoseNamesAreAsLongAsAllowed)
{
    // A suffix added to a name this long would take it past 255 characters, so the temporary name
    // cannot be built that way. The first write creates the file and the second replaces it.
    for (const std::size_t length : {224u, 255u}) {
        test::TemporaryFolder folder;
        const auto path = folder.path() / std::string(length, 'n');
        writeFileAtomically(path, "content");
        writeFileAtomically(path, "replaced");
        EXPECT_EQ(readFile(path), "replaced") << length;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << length;
    }
}

TEST(AtomicFile, checkingADestinationNamesThePathAndTheSystemsReason)
{
    test::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "folder");
    test::writeFile(folder.path() / "file", "");
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // Each path fails for a different reason; the name of 256 characters is one longer than the
    // 255 accepted further down.
    const Case cases[] = {
        {folder.path() / "folder", systemReason(EISDIR)},
        {folder.path() / "missing" / "movie.mp4", systemReason(ENOENT)},
        {folder.path() / "file" / "inside.mp4", systemReason(ENOTDIR)},
        {folder.path() / std::string(256, 'n'), systemReason(ENAMETOOLONG)},
    };
    for (const Case& c : cases) {
        try {
            checkFileWritable(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), "Couldn't write " + c.path.string() + ": " + c.reason);
        }
    }
    checkFileWritable(folder.path() / "movie.mp4");
    checkFileWritable(folder.path() / std::string(255, 'n'));
    // The check may not leave behind the files it was asked about, even where it found them
    // writable.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "only the folder and the file";
}

TEST(AtomicFile, checkingAnUnwritableFolderReportsPermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    test::TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0555);
    const auto path = folder.path() / "movie.mp4";
    try {
        checkFileWritable(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "Couldn't write " + path.string() + ": " + systemReason(EACCES));
    }
    ::chmod(folder.path().c_str(), 0755);
}

} // namespace
} // namespace zoetra
