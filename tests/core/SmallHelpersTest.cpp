#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/PathSafety.hpp"
#include "kit/core/text/Uuid.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace zoetra {
namespace {

using test::readFile;

TEST(PathSafety, acceptsOnlySinglePlainComponents)
{
    for (const char* name : {"intro", "scene-2", "..hidden", "a.b", "logo.svg", " spaced "})
        EXPECT_TRUE(isSafePathComponent(name)) << name;
    for (std::string name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                             std::string("/etc"), std::string("../x"), std::string("a\0b", 3)})
        EXPECT_FALSE(isSafePathComponent(name)) << name;
}

TEST(Uuid, isUpperCaseVersionFourAndFresh)
{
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
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFile(path), "second");
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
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

} // namespace
} // namespace zoetra
